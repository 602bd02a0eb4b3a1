#pragma once

// Digests and symmetric ciphers: MD5 as upper-case hex text, CRC-32 as an
// integer or Base64 text, Base64, and text encryption with Triple-DES or AES
// after a byte-wise XOR pre-scramble. MD5 and Triple-DES are here for
// compatibility with existing data, not for security.
//
// Errors (unreadable files, bad keys, bad Base64, bad padding) are thrown as
// CryptError.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Component.h"

class CryptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Encodings for the text forms of the digests. Text is UTF-8 in this code
// base; the other encodings convert it first (invalid UTF-8 becomes U+FFFD).
enum class TextEncoding
{
    Utf8,
    Utf16LE,
    Utf16BE,
};

// The pre-scramble masks: even-position and odd-position bytes are XORed with
// their own mask, one pair per cipher. Overridable for data made with other
// values; they are never logged.
struct CryptSettings
{
    std::uint8_t tripleDesEvenMask = 0x5A;
    std::uint8_t tripleDesOddMask = 0xC3;
    std::uint8_t aesEvenMask = 0x3C;
    std::uint8_t aesOddMask = 0xA5;
};

class CryptUtils
{
public:
    using Bytes = std::vector<std::uint8_t>;
    using ByteView = std::span<const std::uint8_t>;

    enum class EncryptType
    {
        C = 1, // Triple-DES
        T = 2, // AES
        N = 3, // no encryption
    };

    CryptUtils() = delete;

    // 32 upper-case hex digits.
    static std::string Md5(ByteView bytes);
    static std::string Md5(std::string_view text);
    static std::string Md5(std::string_view text, TextEncoding encoding);
    // Reads the file in chunks; throws CryptError when it cannot be read.
    static std::string Md5FromFile(const std::string& filePath);
    // Two hex digests name the same bytes: equal up to the case of the letters
    // (services write them in lower case as often as in upper case).
    static bool SameHexDigest(std::string_view a, std::string_view b);

    // The standard CRC-32 (reflected polynomial 0xEDB88320), its bits read as
    // a signed integer; 0 for no bytes.
    static std::int32_t CRC32(ByteView bytes);
    static std::int32_t CRC32(std::string_view text);
    static std::int32_t CRC32(std::string_view text, TextEncoding encoding);
    static std::int32_t CRC32FromFile(const std::string& filePath);
    // The CRC's four bytes, least significant first, as Base64 (8 characters).
    static std::string CRC32Base64(ByteView bytes);
    static std::string CRC32Base64(std::string_view text);
    static std::string CRC32Base64(std::string_view text, TextEncoding encoding);
    static std::string CRC32Base64FromFile(const std::string& filePath);

    // Standard Base64 with "=" padding and no line breaks.
    static std::string Base64Encode(ByteView bytes);
    // Accepts the standard alphabet with its padding; spaces, tabs and line
    // breaks are skipped. Anything else throws CryptError.
    static Bytes Base64Decode(std::string_view text);

    // Triple-DES (key 16 or 24 ASCII characters, iv 8) and AES (key 16, 24 or
    // 32, iv 16), CBC with PKCS#7 padding, over the pre-scrambled UTF-8 bytes;
    // the cipher text is Base64.
    static std::string EncryptC(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string DecryptC(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string EncryptT(std::string_view content, std::string_view pw, std::string_view iv);
    static std::string DecryptT(std::string_view content, std::string_view pw, std::string_view iv);

    // C and T as above, N returns content unchanged, any other value the
    // empty text.
    static std::string Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               EncryptType type);
    static std::string Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               EncryptType type);
    // The type by name ("C", "T" or "N"); another name throws CryptError.
    static std::string Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               std::string_view encryptType);
    static std::string Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                               std::string_view decryptType);
    static EncryptType ParseEncryptType(std::string_view name);

    static CryptSettings Settings();
    static void SetSettings(const CryptSettings& settings);

    // Asynchronous MD5: the hash is computed on a worker thread and handed to
    // onFinished (may be empty) on the main thread, during a per-frame step
    // one frame or more later. The file form reads the file first, on the
    // calling thread; an unreadable file throws and starts no job.
    using Md5Callback = std::function<void(const std::string& hash)>;
    static void Md5FromFileAsyn(const std::string& filePath, Md5Callback onfinished);
    static void Md5Asyn(Bytes bytes, Md5Callback onfinished);

    // One MD5 computed on its own worker thread. The job owns its thread and
    // its result, so jobs may overlap; the destructor joins the thread, so a
    // job dropped early never outlives the data it hashes.
    class Md5Job
    {
    public:
        using Callback = std::function<void(const std::string& hash)>;

        // Starts hashing at once. onFinished may be empty.
        Md5Job(Bytes bytes, Callback onFinished);
        ~Md5Job();
        Md5Job(const Md5Job&) = delete;
        Md5Job& operator=(const Md5Job&) = delete;

        // True once the worker has stored the hash.
        bool IsDone() const { return mDone.load(std::memory_order_acquire); }
        // The hash once IsDone(); empty before.
        const std::string& Result() const;
        // Call from the main thread each frame: once the worker is done, runs
        // the callback with the hash (once) and returns true. A callback that
        // throws is logged.
        bool Poll();
        bool Delivered() const { return mDelivered; }

    private:
        Bytes mBytes;
        Callback mOnFinished;
        std::string mResult;
        std::atomic<bool> mDone{false};
        bool mDelivered = false;
        std::thread mThread;
    };

    // Carries one asynchronous job on its own scene object "__MD5Thread__",
    // which survives scene loads. The worker starts with the component's
    // Start; once it is done, Update hands the hash to the callback and
    // destroys the object. Destroying the object early joins the worker and
    // drops the callback.
    class MD5Thread : public engine::Component
    {
    public:
        static MD5Thread* Create(Bytes bytes, Md5Callback onFinished);

        MD5Thread(Bytes bytes, Md5Callback onFinished);
        ~MD5Thread() override;

        void Start() override;
        void Update() override;
        void OnDestroy() override;

    private:
        Bytes mBytes;
        Md5Callback mOnFinished;
        std::unique_ptr<Md5Job> mJob;
    };

private:
    static Bytes ReadFile(const std::string& filePath);
    static Bytes Encode(std::string_view text, TextEncoding encoding);
};
