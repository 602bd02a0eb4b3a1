/*
 * Moves levels between the editor and disk, and hands the edited map to the play-test. Saving
 * takes the scene's current record, reduces the typed name to a clean file name and writes through
 * a temporary file. Opening goes from the list of saved and packaged levels through ReadLevel to
 * the scene, which builds the map. The same clean-name rule governs saving, listing and reading,
 * so a listed level can also be addressed by its name. Failures come back as text and end up in
 * the status label, and a failed read never reaches the scene.
 */
#include "editor/EditorFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "editor/EditorColorPanel.h"
#include "editor/EditorPlayScene.h"
#include "editor/EditorScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Text.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "game/BrekkaMap.h"
#include "game/LevelRecord.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{

// Keeps its leading dot because it is compared with path::extension(), which includes the dot, and
// is appended directly to names.
constexpr const char* kExtension = ".json";

bool IsAllDigits(std::string_view s)
{
    // The empty check is needed because all_of is true for an empty range. The unsigned char
    // parameter keeps isdigit defined for bytes above 127.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Numbers in numeric order first, then the other names alphabetically.
bool NameLess(const std::string& a, const std::string& b)
{
    const bool da = IsAllDigits(a), db = IsAllDigits(b);
    if (da != db)
        return da;
    // The shorter number goes first, so 9 comes before 10; numbers of equal length fall through to
    // the text comparison, which puts 10 before 12.
    if (da && a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// The stems of the regular "*.json" files of a folder whose names are clean.
std::vector<std::string> LevelNamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that does not exist yet, as before the first save, gives an empty list and not an
    // error.
    if (!fs::is_directory(folder, ec))
        return names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path& p = it->path();
        if (p.extension() != kExtension || !it->is_regular_file(ec))
            continue;
        const std::string stem = p.stem().string();
        // A stem that CleanName would change is left out, because ReadLevel refuses such a name:
        // "my level" cleans to "mylevel", so that file is not offered.
        if (!stem.empty() && EditorFiles::CleanName(stem) == stem)
            names.push_back(stem);
    }
    // Directory iteration has no defined order, so the list order comes from this sort alone.
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

float Clamp01f(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

std::string EditorFiles::LevelEntry::Label() const
{
    // The prefix tells apart a saved and a packaged level that share a name, such as "Saved: 3"
    // and "Level 3".
    return packaged ? "Level " + name : "Saved: " + name;
}

void EditorFiles::Wire()
{
    if (auto* close = mScene.Find<CustomButton>("OpenLevelCloseBtn"))
        close->onClick.Subscribe(this, [this] { CloseOpenList(); });
    CloseOpenList();
}

fs::path EditorFiles::UserLevelFolder()
{
    return Paths::UserDataDir() / "Levels";
}

std::string EditorFiles::CleanName(std::string_view typed)
{
    std::string out;
    for (unsigned char c : typed)
    {
        // The limit counts kept characters only; dropped ones use up none of it.
        if (out.size() >= kMaxNameLength)
            break;
        // Other characters are dropped, not replaced, so "My level: 1" becomes "Mylevel1". Dots
        // and slashes go too, which keeps the result a single file name inside the level folder.
        // The result may be empty.
        if (std::isalnum(c) || c == '_' || c == '-')
            out.push_back(char(c));
    }
    return out;
}

// Returns the lowest unused number, so gaps are filled: with 1.json and 3.json present the answer
// is 2. Nothing is reserved; the name is taken only once a file is written.
std::string EditorFiles::NextFreeName()
{
    const fs::path folder = UserLevelFolder();
    std::error_code ec;
    for (int n = 1;; ++n)
    {
        const std::string name = std::to_string(n);
        if (!fs::exists(folder / (name + kExtension), ec))
            return name;
    }
}

nlohmann::ordered_json EditorFiles::RecordOf(const BrekkaMap& map)
{
    LevelRecord record = map.ToRecord();
    // Typed channels above 255 or below 0 are kept while editing; a level
    // file holds colours in 0..1.
    for (LevelBlock& b : record.blocks)
    {
        // A typed 300 is held as 300 / 255, about 1.18, and is saved as 1. Only the record is
        // changed, so the map being edited keeps its value.
        b.cr = Clamp01f(b.cr);
        b.cg = Clamp01f(b.cg);
        b.cb = Clamp01f(b.cb);
    }
    return record.ToJson();
}

// Returns the name really used, which can differ from the typed one after cleaning or numbering. A
// level already saved under that name is replaced without a question.
std::optional<std::string> EditorFiles::SaveRecord(const nlohmann::ordered_json& record,
                                                   std::string_view typedName, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::optional<std::string>
    {
        Log::Warning("editor: the level was not saved: {0}", why);
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!record.is_object())
        return fail("there is no map to save");
    std::string name = CleanName(typedName);
    if (name.empty())
        name = NextFreeName();
    const fs::path folder = UserLevelFolder();
    std::error_code ec;
    // An existing folder is not an error here, so this can run before each save.
    fs::create_directories(folder, ec);
    if (ec)
        return fail(Format("cannot make the folder {0}: {1}", folder.string(), ec.message()));
    const fs::path target = folder / (name + kExtension);
    // The temporary file sits in the same folder, so the rename stays on one volume. Its extension
    // is ".tmp", so one left behind by an interrupted save is not listed as a level.
    const fs::path temp = folder / ("." + name + kExtension + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << record.dump();
        // Flushed before the check so that a failure while writing out buffered data, such as a
        // full disk, is noticed before the old level is replaced.
        out.flush();
        if (!out)
        {
            fs::remove(temp, ec);
            return fail(Format("cannot write {0}", temp.string()));
        }
    }
    // The stream was closed at the end of the block above, which matters on Windows, where an open
    // file generally cannot be renamed. Until this step succeeds, an earlier level of the same
    // name is untouched.
    fs::rename(temp, target, ec);
    if (ec)
    {
        fs::remove(temp, ec);
        return fail(Format("cannot write {0}", target.string()));
    }
    Log::Info("editor: level saved as {0}", target.string());
    return name;
}

std::vector<EditorFiles::LevelEntry> EditorFiles::ListLevels()
{
    std::vector<LevelEntry> out;
    for (const std::string& name : LevelNamesIn(UserLevelFolder()))
        out.push_back({name, false});
    std::vector<std::string> packaged;
    // Packaged levels count only when their name is a number, the same condition ReadLevel applies
    // to them.
    for (const std::string& name : LevelNamesIn(Resources::DataRoot() / "Levels"))
        if (IsAllDigits(name))
            out.push_back({name, true});
    return out;
}

std::optional<nlohmann::ordered_json> EditorFiles::ReadLevel(const LevelEntry& entry, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::optional<nlohmann::ordered_json>
    {
        Log::Warning("editor: the level was not opened: {0}", why);
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The name becomes part of a path, so it is checked here again and does not depend on the
    // entry having come from ListLevels.
    if (entry.name.empty() || CleanName(entry.name) != entry.name)
        return fail(Format("'{0}' is not a level name", entry.name));
    if (entry.packaged)
    {
        if (!IsAllDigits(entry.name))
            return fail(Format("'{0}' is not a packaged level", entry.name));
        auto jd = Resources::LoadOrderedJson("Levels/" + entry.name);
        if (!jd)
            return fail(Format("Levels/{0} does not read as JSON", entry.name));
        return jd;
    }
    const fs::path file = UserLevelFolder() / (entry.name + kExtension);
    std::string why;
    // The size limit applies while reading, before the parser gets the text, and the parser then
    // has limits of its own.
    std::optional<std::string> text = engine::ReadFileUpTo(file, kMaxLevelBytes, why);
    if (!text)
        return fail(Format("{0}: {1}", file.string(), why));
    engine::JsonRead<nlohmann::ordered_json> jd =
        engine::ReadJson<nlohmann::ordered_json>(StripBom(*text), kJsonLevelLimits);
    if (!jd)
        return fail(Format("{0} is not JSON: {1}", file.string(), jd.error));
    // The move is written out because jd.value is a member, which a plain return would copy.
    return std::move(jd.value);
}

bool EditorFiles::Open(const LevelEntry& entry)
{
    std::string error;
    std::optional<nlohmann::ordered_json> jd = ReadLevel(entry, &error);
    // OpenMap runs only if the read succeeded; whichever of the two fails supplies the error text.
    if (!jd || !mScene.OpenMap(*jd, &error))
    {
        SetStatus("Not opened: " + error);
        return false;
    }
    // A packaged level clears the name input, so the next save takes a free number instead of
    // replacing a saved level that happens to be called the same.
    if (auto* input = mScene.Find<InputField>("LevelNameInput"))
        input->SetText(entry.packaged ? std::string() : entry.name);
    SetStatus("Opened " + entry.Label());
    return true;
}

void EditorFiles::SetStatus(const std::string& text)
{
    if (auto* label = mScene.Find<engine::Text>("FileStatusLabel"))
        label->SetText(text);
}

void EditorFiles::OnSaveMapBtnClicked()
{
    nlohmann::ordered_json record = mScene.CurrentRecord();
    std::string typed;
    if (auto* input = mScene.Find<InputField>("LevelNameInput"))
        typed = input->GetText();
    std::string error;
    std::optional<std::string> saved = SaveRecord(record, typed, &error);
    if (!saved)
    {
        SetStatus("Not saved: " + error);
        return;
    }
    // The final name goes back into the input, so saving again writes to the same file and does
    // not take another number.
    if (auto* input = mScene.Find<InputField>("LevelNameInput"))
        input->SetText(*saved);
    SetStatus("Saved as " + *saved);
}

void EditorFiles::CloseOpenList()
{
    if (GameObject* layer = mScene.Node("OpenLevelLayer"))
        layer->SetActive(false);
}

void EditorFiles::FillOpenList()
{
    GameObject* content = mScene.Node("OpenLevelContent");
    if (!content)
        return;
    Transform* t = content->GetTransform();
    // The removal has to be immediate: the loop ends when the child count reaches zero, and a
    // deferred destroy would leave the count unchanged.
    while (t->ChildCount() > 0)
        DestroyImmediate(t->GetChild(t->ChildCount() - 1)->GetGameObject());
    const std::vector<LevelEntry> entries = ListLevels();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const LevelEntry& e = entries[i];
        // Each row hangs from the top edge of the content and stretches with its width, less 16
        // units. Row i lies i * kRowHeight below the top, and its height is 6 less than the pitch,
        // which leaves a gap. The label is no raycast target, so clicks on the text reach the
        // row's button.
        const nlohmann::json row = {
            {"name", "LevelRow"},
            {"layer", 5},
            {"rectTransform",
             {{"anchorMin", {0, 1}},
              {"anchorMax", {1, 1}},
              {"pivot", {0.5, 1}},
              {"anchoredPosition", {0, -float(i) * kRowHeight}},
              {"sizeDelta", {-16, kRowHeight - 6}}}},
            {"components",
             {{{"kind", "Image"},
               {"sprite", e.packaged ? "UI/editor:DropdownItem" : "UI/editor:EditorPanelLight"},
               {"type", "sliced"}},
              {{"kind", "CustomButton"}}}},
            {"children",
             {{{"name", "LevelRowLabel"},
               {"layer", 5},
               {"rectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-32, 0}}}},
               {"components",
                {{{"kind", "Text"},
                  {"text", e.Label()},
                  {"fontSize", 26},
                  {"bold", true},
                  {"alignment", "middleLeft"},
                  {"color", "#3B2A5C"},
                  {"raycastTarget", false}}}}}}}};
        GameObject* go = nullptr;
        try
        {
            go = Templates::InstantiateJson(row, t, "editor level list");
        }
        catch (const TemplateError& err)
        {
            Log::Error("editor: level list row: {0}", err.what());
            return;
        }
        // The lambda keeps its own copy of the entry, since the vector is gone when a click
        // arrives. Closing merely deactivates the layer, so the button is not destroyed while its
        // handler runs; a failed open leaves the list up for another choice.
        if (auto* button = go ? go->GetComponent<CustomButton>() : nullptr)
            button->onClick.Subscribe(this,
                                      [this, e]
                                      {
                                          if (Open(e))
                                              CloseOpenList();
                                      });
    }
    // The content is made as tall as all rows together, so 10 entries give 10 * kRowHeight.
    if (RectTransform* rt = content->GetRectTransform())
        rt->SetSizeDelta({rt->SizeDelta().x, float(entries.size()) * kRowHeight});
}

void EditorFiles::OnClickOpenMap()
{
    GameObject* layer = mScene.Node("OpenLevelLayer");
    if (!layer)
    {
        Log::Warning("editor: the screen has no level list");
        return;
    }
    // Rebuilt at every opening, so levels saved since the last time appear.
    FillOpenList();
    layer->SetActive(true);
}

void EditorFiles::OnClickOpenPicture()
{
    std::string path;
    if (auto* input = mScene.Find<InputField>("PicturePathInput"))
        path = std::string(Trim(input->GetText()));
    if (path.empty())
    {
        SetStatus("Type a picture's path first");
        return;
    }
    // Set before the import starts, so that it cannot overwrite the result if the callback runs at
    // once.
    SetStatus("Reading the picture");
    // The status belongs to this editor; the import is abandoned with it.
    mScene.StartPictureImport(path, [this](bool ok, const std::string& message) {
        SetStatus(ok ? std::string("Picture taken") : "Picture not taken: " + message);
    });
}

void EditorFiles::OnClickPlay()
{
    nlohmann::ordered_json record = mScene.CurrentRecord();
    if (!record.is_object())
        return;
    // The play-test builds the board with physics: a record the reader
    // refuses (a value typed out of range) stays in the editor.
    if (LevelReadResult read = LevelRecord::FromJson(record, "play-test"); !read)
    {
        Log::Warning("editor: not played: {0}", read.error);
        SetStatus("Not played: " + read.error);
        return;
    }
    // Stored before the scene change is requested, so the record is in place when the play scene
    // starts. The move comes after the reader's check, which still needs the record.
    EditorPlayScene::LastEditLevel = std::move(record);
    SceneManager::LoadScene(EditorPlayScene::kSceneName);
}
