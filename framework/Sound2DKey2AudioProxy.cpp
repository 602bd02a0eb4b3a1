/*
 * Turns a sound key into play settings by fetching its row from the sound table, and hands the two
 * lookups to SampleSound2D as its resolvers. Both write their outputs only once a row is found, so
 * a failed lookup leaves the caller's values untouched.
 */
#include "framework/Sound2DKey2AudioProxy.h"

#include "framework/SampleSound2D.h"
#include "framework/SoundTemplate.h"

bool Sound2DKey2AudioProxy::OnKey2Audio(const std::string& key, std::string& clipResName, bool& isLoop,
                                        float& delay, float& volume)
{
    auto row = SoundTemplate::Tem(key);
    if (!row)
        return false;
    clipResName = row->ClipPath;
    isLoop = row->IsLoop;
    delay = row->Delay;
    volume = row->volume;
    return true;
}

bool Sound2DKey2AudioProxy::OnKey2AudioNoParam(const std::string& key, std::string& clipResName)
{
    auto row = SoundTemplate::Tem(key);
    if (!row)
        return false;
    clipResName = row->ClipPath;
    return true;
}

void Sound2DKey2AudioProxy::Install()
{
    SampleSound2D::OnKey2Audio = &Sound2DKey2AudioProxy::OnKey2Audio;
    SampleSound2D::OnKey2AudioNoParam = &Sound2DKey2AudioProxy::OnKey2AudioNoParam;
}
