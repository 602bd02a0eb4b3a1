/*
 * Provides MD5 and CRC-32 digests, Base64, and text encryption with Triple-DES or AES, for text,
 * byte blocks and files. Text is first turned into bytes, and files are digested chunk by chunk
 * with the same running state. Encryption XORs the bytes with masks, runs the cipher and encodes
 * the result as Base64; decryption undoes these steps in reverse, so both sides need the same key,
 * vector and masks. The masks are process-wide and read under a lock. Failures are thrown as
 * CryptError, except in background MD5 jobs, which log them and are polled by a scene object each
 * frame.
 */
#include "framework/CryptUtils.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace
{

// The published table of the reflected CRC-32 (polynomial 0xEDB88320).
constexpr std::array<std::uint32_t, 256> kCrcTable = {
    0x00000000, 0x77073096, 0xEE0E612C, 0x990951BA, 0x076DC419, 0x706AF48F, 0xE963A535, 0x9E6495A3,
    0x0EDB8832, 0x79DCB8A4, 0xE0D5E91E, 0x97D2D988, 0x09B64C2B, 0x7EB17CBD, 0xE7B82D07, 0x90BF1D91,
    0x1DB71064, 0x6AB020F2, 0xF3B97148, 0x84BE41DE, 0x1ADAD47D, 0x6DDDE4EB, 0xF4D4B551, 0x83D385C7,
    0x136C9856, 0x646BA8C0, 0xFD62F97A, 0x8A65C9EC, 0x14015C4F, 0x63066CD9, 0xFA0F3D63, 0x8D080DF5,
    0x3B6E20C8, 0x4C69105E, 0xD56041E4, 0xA2677172, 0x3C03E4D1, 0x4B04D447, 0xD20D85FD, 0xA50AB56B,
    0x35B5A8FA, 0x42B2986C, 0xDBBBC9D6, 0xACBCF940, 0x32D86CE3, 0x45DF5C75, 0xDCD60DCF, 0xABD13D59,
    0x26D930AC, 0x51DE003A, 0xC8D75180, 0xBFD06116, 0x21B4F4B5, 0x56B3C423, 0xCFBA9599, 0xB8BDA50F,
    0x2802B89E, 0x5F058808, 0xC60CD9B2, 0xB10BE924, 0x2F6F7C87, 0x58684C11, 0xC1611DAB, 0xB6662D3D,
    0x76DC4190, 0x01DB7106, 0x98D220BC, 0xEFD5102A, 0x71B18589, 0x06B6B51F, 0x9FBFE4A5, 0xE8B8D433,
    0x7807C9A2, 0x0F00F934, 0x9609A88E, 0xE10E9818, 0x7F6A0DBB, 0x086D3D2D, 0x91646C97, 0xE6635C01,
    0x6B6B51F4, 0x1C6C6162, 0x856530D8, 0xF262004E, 0x6C0695ED, 0x1B01A57B, 0x8208F4C1, 0xF50FC457,
    0x65B0D9C6, 0x12B7E950, 0x8BBEB8EA, 0xFCB9887C, 0x62DD1DDF, 0x15DA2D49, 0x8CD37CF3, 0xFBD44C65,
    0x4DB26158, 0x3AB551CE, 0xA3BC0074, 0xD4BB30E2, 0x4ADFA541, 0x3DD895D7, 0xA4D1C46D, 0xD3D6F4FB,
    0x4369E96A, 0x346ED9FC, 0xAD678846, 0xDA60B8D0, 0x44042D73, 0x33031DE5, 0xAA0A4C5F, 0xDD0D7CC9,
    0x5005713C, 0x270241AA, 0xBE0B1010, 0xC90C2086, 0x5768B525, 0x206F85B3, 0xB966D409, 0xCE61E49F,
    0x5EDEF90E, 0x29D9C998, 0xB0D09822, 0xC7D7A8B4, 0x59B33D17, 0x2EB40D81, 0xB7BD5C3B, 0xC0BA6CAD,
    0xEDB88320, 0x9ABFB3B6, 0x03B6E20C, 0x74B1D29A, 0xEAD54739, 0x9DD277AF, 0x04DB2615, 0x73DC1683,
    0xE3630B12, 0x94643B84, 0x0D6D6A3E, 0x7A6A5AA8, 0xE40ECF0B, 0x9309FF9D, 0x0A00AE27, 0x7D079EB1,
    0xF00F9344, 0x8708A3D2, 0x1E01F268, 0x6906C2FE, 0xF762575D, 0x806567CB, 0x196C3671, 0x6E6B06E7,
    0xFED41B76, 0x89D32BE0, 0x10DA7A5A, 0x67DD4ACC, 0xF9B9DF6F, 0x8EBEEFF9, 0x17B7BE43, 0x60B08ED5,
    0xD6D6A3E8, 0xA1D1937E, 0x38D8C2C4, 0x4FDFF252, 0xD1BB67F1, 0xA6BC5767, 0x3FB506DD, 0x48B2364B,
    0xD80D2BDA, 0xAF0A1B4C, 0x36034AF6, 0x41047A60, 0xDF60EFC3, 0xA867DF55, 0x316E8EEF, 0x4669BE79,
    0xCB61B38C, 0xBC66831A, 0x256FD2A0, 0x5268E236, 0xCC0C7795, 0xBB0B4703, 0x220216B9, 0x5505262F,
    0xC5BA3BBE, 0xB2BD0B28, 0x2BB45A92, 0x5CB36A04, 0xC2D7FFA7, 0xB5D0CF31, 0x2CD99E8B, 0x5BDEAE1D,
    0x9B64C2B0, 0xEC63F226, 0x756AA39C, 0x026D930A, 0x9C0906A9, 0xEB0E363F, 0x72076785, 0x05005713,
    0x95BF4A82, 0xE2B87A14, 0x7BB12BAE, 0x0CB61B38, 0x92D28E9B, 0xE5D5BE0D, 0x7CDCEFB7, 0x0BDBDF21,
    0x86D3D2D4, 0xF1D4E242, 0x68DDB3F8, 0x1FDA836E, 0x81BE16CD, 0xF6B9265B, 0x6FB077E1, 0x18B74777,
    0x88085AE6, 0xFF0F6A70, 0x66063BCA, 0x11010B5C, 0x8F659EFF, 0xF862AE69, 0x616BFFD3, 0x166CCF45,
    0xA00AE278, 0xD70DD2EE, 0x4E048354, 0x3903B3C2, 0xA7672661, 0xD06016F7, 0x4969474D, 0x3E6E77DB,
    0xAED16A4A, 0xD9D65ADC, 0x40DF0B66, 0x37D83BF0, 0xA9BCAE53, 0xDEBB9EC5, 0x47B2CF7F, 0x30B5FFE9,
    0xBDBDF21C, 0xCABAC28A, 0x53B39330, 0x24B4A3A6, 0xBAD03605, 0xCDD70693, 0x54DE5729, 0x23D967BF,
    0xB3667A2E, 0xC4614AB8, 0x5D681B02, 0x2A6F2B94, 0xB40BBE37, 0xC30C8EA1, 0x5A05DF1B, 0x2D02EF8D,
};

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Guards gSettings. Readers take a whole copy under the lock, so they can't see masks from two
// different settings mixed together.
std::mutex gSettingsMutex;
CryptSettings gSettings;

CryptUtils::ByteView AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes two digits per byte, high half first, so 0x3F gives "3F" and small values keep their
// leading zero.
std::string ToHexUpper(const unsigned char* data, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i)
    {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0F]);
    }
    return out;
}

// Incremental MD5 over EVP, freed on every path.
class Md5Context
{
public:
    Md5Context() : mCtx(EVP_MD_CTX_new())
    {
        if (!mCtx || EVP_DigestInit_ex(mCtx, EVP_md5(), nullptr) != 1)
            throw CryptError("MD5 is not available");
    }
    ~Md5Context() { EVP_MD_CTX_free(mCtx); }
    // A copy would free the same context a second time.
    Md5Context(const Md5Context&) = delete;
    Md5Context& operator=(const Md5Context&) = delete;

    void Update(const void* data, std::size_t size)
    {
        // An empty block is skipped because its data pointer may be null. The digest of no bytes
        // at all is still well defined.
        if (size > 0 && EVP_DigestUpdate(mCtx, data, size) != 1)
            throw CryptError("MD5 update failed");
    }
    // Ends the calculation: the context takes no further Update after this. MD5 yields 16 bytes,
    // so the text has 32 characters.
    std::string FinishHex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(mCtx, digest, &length) != 1)
            throw CryptError("MD5 final failed");
        return ToHexUpper(digest, length);
    }

private:
    EVP_MD_CTX* mCtx;
};

class File
{
public:
    // Opens in binary mode, so that no platform changes line ends and with them the digest. A
    // failed open throws, so an existing File holds an open stream and its destructor needs no
    // null test.
    explicit File(const std::string& path) : mFile(std::fopen(path.c_str(), "rb"))
    {
        if (!mFile)
            throw CryptError(engine::Format("cannot open {0}: {1}", path, std::strerror(errno)));
    }
    ~File() { std::fclose(mFile); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    std::FILE* Get() const { return mFile; }

private:
    std::FILE* mFile;
};

// Calls sink(data, size) for each chunk of the file.
template <typename Sink> void ReadChunks(const std::string& path, Sink&& sink)
{
    // Owns the stream for the whole loop, so it is closed even when the sink throws.
    File file(path);
    std::vector<unsigned char> buffer(64 * 1024);
    while (true)
    {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.Get());
        if (got > 0)
            sink(buffer.data(), got);
        // A short read means either the end of the file or an error, and ferror tells them apart.
        // A file of 150000 bytes arrives as 65536, 65536 and 18928. When the size is an exact
        // multiple of the buffer, one more read returns 0 and the sink isn't called for it; an
        // empty file never reaches the sink.
        if (got < buffer.size())
        {
            if (std::ferror(file.Get()))
                throw CryptError(engine::Format("cannot read {0}", path));
            return;
        }
    }
}

// Advances a running CRC and leaves out the inversions at start and end. Callers begin with
// 0xFFFFFFFF and invert the last value, which lets the chunks of a file be chained with the same
// result as one block.
std::uint32_t Crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        crc = kCrcTable[(data[i] ^ crc) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::string Crc32ToBase64(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    // Lowest byte first, taken by shifts so that the machine's own byte order doesn't matter. Four
    // bytes always make eight characters ending in "=="; a CRC of 0 gives "AAAAAA==".
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return CryptUtils::Base64Encode(bytes);
}

// Decodes one code point; invalid or overlong sequences yield U+FFFD and
// consume one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    // The caller must make sure that i is inside the text.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    // The lead byte gives the sequence length, its own payload bits and the smallest value that
    // needs that length. A stray continuation byte, or a lead byte from 0xF8 up, matches no
    // pattern and leaves the length at 0.
    int length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0)
        length = 2, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        length = 3, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        length = 4, cp = b0 & 0x07, min = 0x10000;
    // This also catches a sequence cut off by the end of the text, before the loop below could
    // read past it.
    if (length == 0 || i + length > text.size())
    {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k)
    {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
        {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits. For C3 A9 the lead leaves 0x03, and 0x03 shifted
        // by 6 plus 0x29 gives U+00E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for U+0000, values above the Unicode range, and
    // surrogate halves, which only have a meaning in UTF-16.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

// Expects a code point already checked by NextCodePoint. The replacement character U+FFFD comes
// out as EF BF BD.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decrypted bytes read as UTF-8, with invalid sequences replaced.
std::string DecodeUtf8(const CryptUtils::Bytes& bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    // Only a first estimate: an invalid byte grows into the three bytes of U+FFFD, so the string
    // may have to grow.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < text.size();)
        AppendUtf8(out, NextCodePoint(text, i));
    return out;
}

// Restricting the text to ASCII makes one character equal one byte, so the length checks in
// RunCipher can speak of characters. The second argument only names the value in the error
// message.
CryptUtils::Bytes AsciiBytes(std::string_view text, const char* what)
{
    CryptUtils::Bytes out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
            throw CryptError(engine::Format("the {0} must be ASCII text", what));
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

// XOR undoes itself, so the same call scrambles and restores: with a mask of 0x0F, 0x41 becomes
// 0x4E and then 0x41 again. The mask depends on the position counted from the start, so the block
// must be passed whole.
void Scramble(CryptUtils::Bytes& bytes, std::uint8_t evenMask, std::uint8_t oddMask)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= (i % 2 == 0) ? evenMask : oddMask;
}

enum class Cipher
{
    TripleDes,
    Aes,
};

// Runs either cipher in CBC mode, in either direction, over one complete block of data. The key
// and vector are checked before OpenSSL sees them, because it takes bare pointers and reads as
// many bytes as the cipher needs.
CryptUtils::Bytes RunCipher(Cipher cipher, bool encrypt, CryptUtils::ByteView data, std::string_view pw,
                            std::string_view iv)
{
    CryptUtils::Bytes key = AsciiBytes(pw, "key");
    const CryptUtils::Bytes ivBytes = AsciiBytes(iv, "initialisation vector");
    const EVP_CIPHER* type = nullptr;
    std::size_t ivSize = 0;
    if (cipher == Cipher::TripleDes)
    {
        // Only the key's length is checked; the shorter form is widened to the 24 bytes that the
        // three-key cipher reads.
        if (key.size() != 16 && key.size() != 24)
            throw CryptError("a Triple-DES key has 16 or 24 characters");
        // A 16-byte key is the two-key form: K1 K2 K1.
        if (key.size() == 16)
            key.insert(key.end(), key.begin(), key.begin() + 8);
        type = EVP_des_ede3_cbc();
        ivSize = 8;
    }
    else
    {
        // The key length alone selects the AES variant, so both sides agree on it by sharing the
        // key.
        switch (key.size())
        {
        case 16:
            type = EVP_aes_128_cbc();
            break;
        case 24:
            type = EVP_aes_192_cbc();
            break;
        case 32:
            type = EVP_aes_256_cbc();
            break;
        default:
            throw CryptError("an AES key has 16, 24 or 32 characters");
        }
        ivSize = 16;
    }
    // The vector is one cipher block long, 8 bytes for Triple-DES and 16 for AES, whatever the key
    // length.
    if (ivBytes.size() != ivSize)
        throw CryptError(
            engine::Format("the initialisation vector must have {0} characters", static_cast<int>(ivSize)));

    struct CtxFree
    {
        void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    };
    // Frees the context on every exit below, including the throws.
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), type, nullptr, key.data(), ivBytes.data(), encrypt ? 1 : 0) != 1)
        throw CryptError("cipher initialisation failed");
    // Padding always adds between one byte and a full block, so 16 bytes encrypted with AES become
    // 32. Both directions must keep it on, or the padding would be left in the decrypted text.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padded cipher text always fills whole blocks, so another length means damaged or truncated
    // input and gets its own message.
    if (!encrypt && data.size() % EVP_CIPHER_CTX_get_block_size(ctx.get()) != 0)
        throw CryptError("cipher text is not a whole number of blocks");
    // The library takes lengths as int. The margin of 64 keeps the added block and the sum of the
    // two written counts inside that range.
    if (data.size() > static_cast<std::size_t>(INT32_MAX) - 64)
        throw CryptError("input too large");

    // One spare block holds the padding. For 20 bytes under AES the buffer has 36 bytes, the
    // update writes 16 and the final step another 16, so the result is cut to 32.
    CryptUtils::Bytes out(data.size() + static_cast<std::size_t>(EVP_CIPHER_CTX_get_block_size(ctx.get())));
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1)
        throw CryptError("cipher update failed");
    // Must write directly behind the update's output. On decryption this step checks and removes
    // the padding, which is where a wrong key or damaged data typically shows.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1)
        throw CryptError(encrypt ? "encryption failed" : "decryption failed (wrong key or corrupt data)");
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

std::string EncryptWith(Cipher cipher, std::string_view content, std::string_view pw, std::string_view iv)
{
    // Taken once per call, so a change of settings on another thread can't affect a call halfway
    // through.
    const CryptSettings settings = CryptUtils::Settings();
    // The scrambling works on this copy; the caller's text stays as it was.
    CryptUtils::Bytes bytes(content.begin(), content.end());
    if (cipher == Cipher::TripleDes)
        Scramble(bytes, settings.tripleDesEvenMask, settings.tripleDesOddMask);
    else
        Scramble(bytes, settings.aesEvenMask, settings.aesOddMask);
    return CryptUtils::Base64Encode(RunCipher(cipher, true, bytes, pw, iv));
}

std::string DecryptWith(Cipher cipher, std::string_view content, std::string_view pw, std::string_view iv)
{
    const CryptSettings settings = CryptUtils::Settings();
    // The masks can come off only after deciphering, since they were put on before enciphering.
    CryptUtils::Bytes bytes = RunCipher(cipher, false, CryptUtils::Base64Decode(content), pw, iv);
    if (cipher == Cipher::TripleDes)
        Scramble(bytes, settings.tripleDesEvenMask, settings.tripleDesOddMask);
    else
        Scramble(bytes, settings.aesEvenMask, settings.aesOddMask);
    // The result is meant as text: bytes that aren't valid UTF-8 come back as U+FFFD, so arbitrary
    // binary content doesn't survive the round trip.
    return DecodeUtf8(bytes);
}

} // namespace

// --- digests ---------------------------------------------------------------

bool CryptUtils::SameHexDigest(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Folds ASCII letters only, independent of the locale, so digests in upper and lower case
    // compare equal. The characters aren't checked for being hex digits.
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

std::string CryptUtils::Md5(ByteView bytes)
{
    Md5Context md5;
    md5.Update(bytes.data(), bytes.size());
    return md5.FinishHex();
}

std::string CryptUtils::Md5(std::string_view text)
{
    return Md5(AsBytes(text));
}

// The encoding changes the bytes and so the digest: the same text has different MD5 values in
// UTF-8 and UTF-16.
std::string CryptUtils::Md5(std::string_view text, TextEncoding encoding)
{
    return Md5(Encode(text, encoding));
}

std::string CryptUtils::Md5FromFile(const std::string& filePath)
{
    Md5Context md5;
    // Feeding chunks in file order gives the digest of the whole file while only one buffer is in
    // memory.
    ReadChunks(filePath, [&](const unsigned char* data, std::size_t size) { md5.Update(data, size); });
    return md5.FinishHex();
}

std::int32_t CryptUtils::CRC32(ByteView bytes)
{
    if (bytes.empty())
        return 0;
    // The result is signed, so a CRC with its top bit set is negative: "123456789" gives
    // 0xCBF43926, returned as -873187034.
    return static_cast<std::int32_t>(~Crc32Update(0xFFFFFFFFu, bytes.data(), bytes.size()));
}

std::int32_t CryptUtils::CRC32(std::string_view text)
{
    return CRC32(AsBytes(text));
}

std::int32_t CryptUtils::CRC32(std::string_view text, TextEncoding encoding)
{
    return CRC32(Encode(text, encoding));
}

std::int32_t CryptUtils::CRC32FromFile(const std::string& filePath)
{
    // Carries the CRC from chunk to chunk; inverting it between chunks would change the result.
    std::uint32_t crc = 0xFFFFFFFFu;
    std::size_t total = 0;
    ReadChunks(filePath,
               [&](const unsigned char* data, std::size_t size)
               {
                   crc = Crc32Update(crc, data, size);
                   total += size;
               });
    // An empty file gives 0, the same as the byte version gives for an empty block.
    return total == 0 ? 0 : static_cast<std::int32_t>(~crc);
}

std::string CryptUtils::CRC32Base64(ByteView bytes)
{
    return Crc32ToBase64(CRC32(bytes));
}

std::string CryptUtils::CRC32Base64(std::string_view text)
{
    return Crc32ToBase64(CRC32(text));
}

std::string CryptUtils::CRC32Base64(std::string_view text, TextEncoding encoding)
{
    return Crc32ToBase64(CRC32(text, encoding));
}

std::string CryptUtils::CRC32Base64FromFile(const std::string& filePath)
{
    return Crc32ToBase64(CRC32FromFile(filePath));
}

// --- Base64 ----------------------------------------------------------------

std::string CryptUtils::Base64Encode(ByteView bytes)
{
    std::string out;
    // Every started group of three bytes takes four characters: 3 bytes need 4, and 4 bytes need
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // Joins three bytes into 24 bits and cuts them into four 6-bit indexes. The bytes 01 02 03
        // give 0, 16, 8 and 3, which is "AQID".
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        // One or two bytes are left; the missing ones count as zero bits and "=" marks the
        // characters they would have filled. A single FF becomes "/w==".
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2)
            v |= bytes[i + 1] << 8;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

CryptUtils::Bytes CryptUtils::Base64Decode(std::string_view text)
{
    // Spaces, tabs and line breaks are dropped first, so wrapped text decodes and the length test
    // counts only real characters.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            clean.push_back(c);
    if (clean.size() % 4 != 0)
        throw CryptError("Base64 text length is not a multiple of 4");

    // At most two "=" at the very end count as padding. Any other "=" reaches the lookup below and
    // is refused as an invalid character.
    std::size_t padding = 0;
    if (!clean.empty() && clean.back() == '=')
        padding = (clean.size() >= 2 && clean[clean.size() - 2] == '=') ? 2 : 1;

    auto value = [](char c) -> int
    {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };

    Bytes out;
    out.reserve(clean.size() / 4 * 3);
    const std::size_t dataChars = clean.size() - padding;
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataChars; ++i)
    {
        const int v = value(clean[i]);
        if (v < 0)
            throw CryptError("invalid character in Base64 text");
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        // A byte is emitted as soon as eight bits are waiting. For "AQID" the count goes 6, 12,
        // 10, 8 and leaves 0, giving three bytes. Older bits shifted out at the top have already
        // been written, so the accumulator may overflow harmlessly.
        if (bits >= 8)
        {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xFF));
        }
    }
    // Bits left over from a padded last group are dropped without being checked.
    return out;
}

// --- ciphers ---------------------------------------------------------------

std::string CryptUtils::EncryptC(std::string_view content, std::string_view pw, std::string_view iv)
{
    return EncryptWith(Cipher::TripleDes, content, pw, iv);
}

std::string CryptUtils::DecryptC(std::string_view content, std::string_view pw, std::string_view iv)
{
    return DecryptWith(Cipher::TripleDes, content, pw, iv);
}

std::string CryptUtils::EncryptT(std::string_view content, std::string_view pw, std::string_view iv)
{
    return EncryptWith(Cipher::Aes, content, pw, iv);
}

std::string CryptUtils::DecryptT(std::string_view content, std::string_view pw, std::string_view iv)
{
    return DecryptWith(Cipher::Aes, content, pw, iv);
}

std::string CryptUtils::Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                EncryptType type)
{
    switch (type)
    {
    case EncryptType::C:
        return EncryptC(content, pw, iv);
    case EncryptType::T:
        return EncryptT(content, pw, iv);
    case EncryptType::N:
        // Type N passes the text through unchanged; the key and vector aren't looked at, so they
        // may be empty.
        return std::string(content);
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return {};
}

std::string CryptUtils::Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                EncryptType type)
{
    switch (type)
    {
    case EncryptType::C:
        return DecryptC(content, pw, iv);
    case EncryptType::T:
        return DecryptT(content, pw, iv);
    case EncryptType::N:
        return std::string(content);
    }
    // As in Encrypt, only a value outside the enumeration gets here.
    return {};
}

std::string CryptUtils::Encrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                std::string_view encryptType)
{
    return Encrypt(content, pw, iv, ParseEncryptType(encryptType));
}

std::string CryptUtils::Decrypt(std::string_view content, std::string_view pw, std::string_view iv,
                                std::string_view decryptType)
{
    return Decrypt(content, pw, iv, ParseEncryptType(decryptType));
}

// Names match exactly, so a lower-case "c" or an empty name throws rather than falling back to
// some type.
CryptUtils::EncryptType CryptUtils::ParseEncryptType(std::string_view name)
{
    if (name == "C")
        return EncryptType::C;
    if (name == "T")
        return EncryptType::T;
    if (name == "N")
        return EncryptType::N;
    throw CryptError(engine::Format("'{0}' is not an encryption type", name));
}

CryptSettings CryptUtils::Settings()
{
    std::lock_guard lock(gSettingsMutex);
    return gSettings;
}

// Text encrypted under earlier masks can be read again only with those masks, so changing them
// affects stored data.
void CryptUtils::SetSettings(const CryptSettings& settings)
{
    std::lock_guard lock(gSettingsMutex);
    gSettings = settings;
}

// --- helpers ---------------------------------------------------------------

CryptUtils::Bytes CryptUtils::ReadFile(const std::string& filePath)
{
    Bytes bytes;
    ReadChunks(filePath, [&](const unsigned char* data, std::size_t size)
               { bytes.insert(bytes.end(), data, data + size); });
    return bytes;
}

// Turns UTF-8 text into the bytes of the chosen encoding, without a byte-order mark. UTF-8 is
// copied as it stands, even if invalid, whereas the UTF-16 forms replace invalid sequences with
// U+FFFD.
CryptUtils::Bytes CryptUtils::Encode(std::string_view text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return Bytes(text.begin(), text.end());
    Bytes out;
    out.reserve(text.size() * 2);
    auto unit = [&](std::uint16_t u)
    {
        if (encoding == TextEncoding::Utf16LE)
        {
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        else
        {
            out.push_back(static_cast<std::uint8_t>(u >> 8));
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        }
    };
    for (std::size_t i = 0; i < text.size();)
    {
        const char32_t cp = NextCodePoint(text, i);
        // Code points beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which splits
        // into D83D and DE00.
        if (cp >= 0x10000)
        {
            const char32_t v = cp - 0x10000;
            unit(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        }
        else
        {
            unit(static_cast<std::uint16_t>(cp));
        }
    }
    return out;
}

// --- asynchronous MD5 ------------------------------------------------------

CryptUtils::Md5Job::Md5Job(Bytes bytes, Callback onFinished)
    : mBytes(std::move(bytes)), mOnFinished(std::move(onFinished))
{
    // Started in the constructor body, when the members are already initialised. The thread keeps
    // a pointer to this job, so the job must stay at its address until the thread is joined.
    mThread = std::thread(
        [this]
        {
            // An exception leaving a thread function would end the program. After a failure the
            // result stays empty, but the job still counts as done, so polling comes to an end.
            try
            {
                mResult = Md5(mBytes);
            }
            catch (const std::exception& e)
            {
                engine::Log::Error("MD5 job failed: {0}", e.what());
            }
            // Must come after the result is written: the release store makes that write visible to
            // a thread that sees the flag through an acquire load.
            mDone.store(true, std::memory_order_release);
        });
}

CryptUtils::Md5Job::~Md5Job()
{
    // Destroying a thread that is still joinable would end the program. This waits for the hash to
    // finish, and does nothing once Poll has joined.
    if (mThread.joinable())
        mThread.join();
}

const std::string& CryptUtils::Md5Job::Result() const
{
    static const std::string kEmpty;
    // Until the job is done the worker may be writing mResult, so callers get a shared empty
    // string instead.
    return IsDone() ? mResult : kEmpty;
}

// Returns true once the job is over. The callback runs here, on the polling thread and not on the
// worker, and at most once.
bool CryptUtils::Md5Job::Poll()
{
    if (mDelivered)
        return true;
    if (!IsDone())
        return false;
    // Hardly waits, because setting the done flag is the worker's last step.
    mThread.join();
    // Set before the callback, so that a callback which polls the same job again isn't called a
    // second time.
    mDelivered = true;
    if (mOnFinished)
    {
        // A failing callback is logged and the job still counts as delivered, so the owner can
        // clean up. After a failed hash the callback receives an empty string.
        try
        {
            mOnFinished(mResult);
        }
        catch (const std::exception& e)
        {
            engine::Log::Error("MD5 job callback failed: {0}", e.what());
        }
        catch (...)
        {
            engine::Log::Error("MD5 job callback failed: unknown exception");
        }
    }
    return true;
}

// --- the job's scene object ------------------------------------------------

void CryptUtils::Md5FromFileAsyn(const std::string& filePath, Md5Callback onfinished)
{
    // The file is read here, on the calling thread; only the hashing runs in the background. An
    // unreadable file therefore throws to the caller at once, and the callback is never called.
    Md5Asyn(ReadFile(filePath), std::move(onfinished));
}

void CryptUtils::Md5Asyn(Bytes bytes, Md5Callback onfinished)
{
    MD5Thread::Create(std::move(bytes), std::move(onfinished));
}

CryptUtils::MD5Thread* CryptUtils::MD5Thread::Create(Bytes bytes, Md5Callback onFinished)
{
    engine::GameObject* object = engine::GameObject::Create("__MD5Thread__");
    auto* component = object->AddComponent<MD5Thread>(std::move(bytes), std::move(onFinished));
    // Keeps the object alive through a scene change, which would otherwise drop the job before its
    // callback.
    engine::DontDestroyOnLoad(object);
    return component;
}

// Only stores the input; no thread exists until Start runs.
CryptUtils::MD5Thread::MD5Thread(Bytes bytes, Md5Callback onFinished)
    : mBytes(std::move(bytes)), mOnFinished(std::move(onFinished))
{
}

CryptUtils::MD5Thread::~MD5Thread() = default;

void CryptUtils::MD5Thread::Start()
{
    // Hands over the bytes and the callback without copying, so this component can start its job
    // only once.
    mJob = std::make_unique<Md5Job>(std::move(mBytes), std::move(mOnFinished));
    mBytes.clear();
}

void CryptUtils::MD5Thread::Update()
{
    // Delivery happens inside Poll, so the callback has already run when the object is removed.
    // Dropping the job first keeps a further Update from polling it.
    if (mJob && mJob->Poll())
    {
        mJob.reset();
        engine::Destroy(GetGameObject());
    }
}

// If the object goes away early, the callback is not called, since only Poll delivers it.
void CryptUtils::MD5Thread::OnDestroy()
{
    // Joins a worker still running.
    mJob.reset();
}
