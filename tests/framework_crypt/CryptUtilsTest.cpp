/*
 * Checks the digests, Base64, the two ciphers and the background MD5 job of CryptUtils against
 * values made by other tools. Each digest is taken from bytes, from text and from a file with the
 * same content, so the three ways must agree. C is triple DES with an 8-byte iv and T is AES with
 * a 16-byte one; both return Base64 text and are checked in both directions. The masks used on the
 * content are settings shared by the whole process, so the test that changes them puts them back.
 * The job does its work in the background but hands over its result inside Poll.
 */
#include "framework/CryptUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace
{

using Bytes = CryptUtils::Bytes;

// Copies byte for byte, so UTF-8 text and bytes above 0x7F arrive unchanged.
Bytes ToBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// 200,000 bytes: several read chunks, the last one partial.
Bytes MultiChunkData()
{
    Bytes data(200000);
    // The pattern starts 7, 38, 69 and repeats after 256 bytes. It can be rebuilt exactly outside
    // the test, which the expected digests depend on.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>((i * 31 + 7) & 0xFF);
    return data;
}

// A file that exists as long as this object: written in the constructor, deleted in the
// destructor. The process id and the counter keep names apart between runs and within one.
class TempFile
{
public:
    explicit TempFile(const Bytes& data)
        : mPath(std::filesystem::temp_directory_path() /
                ("brekka-crypt-" + std::to_string(::getpid()) + "-" + std::to_string(sCounter++)))
    {
        // The stream is local to the constructor, so the data is flushed and the file closed
        // before Path can be handed out.
        std::ofstream out(mPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    ~TempFile() { std::filesystem::remove(mPath); }
    std::string Path() const { return mPath.string(); }

private:
    static inline int sCounter = 0;
    std::filesystem::path mPath;
};

// Expected values computed with the openssl command and zlib.
struct DigestCase
{
    const char* name;
    Bytes input;
    const char* md5;
    // The checksum is a signed number, so values from 0x80000000 up are negative. That is why some
    // rows below need a cast.
    std::int32_t crc;
    // Base64 of the four checksum bytes with the lowest first: 0x352441C2 becomes C2 41 24 35,
    // which encodes to "wkEkNQ==".
    const char* crcBase64;
};

std::vector<DigestCase> DigestCases()
{
    return {
        {"empty", {}, "D41D8CD98F00B204E9800998ECF8427E", 0, "AAAAAA=="},
        {"abc", ToBytes("abc"), "900150983CD24FB0D6963F7D28E17F72", 0x352441C2, "wkEkNQ=="},
        {"check string", ToBytes("123456789"), "25F9E794323B453885F5181F1B624D0B",
         static_cast<std::int32_t>(0xCBF43926u), "Jjn0yw=="},
        {"chinese", ToBytes("你好世界"), "65396EE4AAD0B4F17AACD1C6112EE364",
         static_cast<std::int32_t>(0xAF7317C9u), "yRdzrw=="},
        {"multi chunk", MultiChunkData(), "6B97B51C82A3B6527CF89EBB6F420651", 0x65A1FE91, "kf6hZQ=="},
    };
}

TEST(CryptUtilsDigest, BytesTextAndFileAgreeWithKnownVectors)
{
    for (const auto& c : DigestCases())
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CryptUtils::Md5(c.input), c.md5);
        EXPECT_EQ(CryptUtils::CRC32(c.input), c.crc);
        EXPECT_EQ(CryptUtils::CRC32Base64(c.input), c.crcBase64);

        // The length is passed explicitly, since the bytes have no terminating zero and may
        // contain zeros themselves.
        const std::string_view text(reinterpret_cast<const char*>(c.input.data()), c.input.size());
        EXPECT_EQ(CryptUtils::Md5(text), c.md5);
        EXPECT_EQ(CryptUtils::Md5(text, TextEncoding::Utf8), c.md5);
        EXPECT_EQ(CryptUtils::CRC32(text), c.crc);
        EXPECT_EQ(CryptUtils::CRC32Base64(text, TextEncoding::Utf8), c.crcBase64);

        // Created anew in each round and deleted at its end, so no case reads another's file. The
        // multi chunk case makes the file functions carry their state from one read to the next.
        TempFile file(c.input);
        EXPECT_EQ(CryptUtils::Md5FromFile(file.Path()), c.md5);
        EXPECT_EQ(CryptUtils::CRC32FromFile(file.Path()), c.crc);
        EXPECT_EQ(CryptUtils::CRC32Base64FromFile(file.Path()), c.crcBase64);
    }
}

TEST(CryptUtilsDigest, OtherTextEncodingsHashTheConvertedBytes)
{
    // In this encoding "abc" is hashed as the six bytes 61 00 62 00 63 00, so the digest differs
    // from the UTF-8 one above.
    EXPECT_EQ(CryptUtils::Md5("abc", TextEncoding::Utf16LE), "CE1473CF80C6B3FDA8E3DFC006ADC315");
    EXPECT_EQ(CryptUtils::Md5("你好", TextEncoding::Utf16BE), "7476421C7E53836496EBCA97665FE2AB");
}

TEST(CryptUtilsDigest, MissingFileThrows)
{
    // The folder does not exist either, so the open is bound to fail. An unreadable file must
    // throw and not pass for an empty one, which has a valid digest of its own.
    const std::string missing = "/nonexistent-dir/brekka/missing.bin";
    EXPECT_THROW(CryptUtils::Md5FromFile(missing), CryptError);
    EXPECT_THROW(CryptUtils::CRC32FromFile(missing), CryptError);
    EXPECT_THROW(CryptUtils::CRC32Base64FromFile(missing), CryptError);
}

TEST(CryptUtilsBase64, RoundTripsWithEachPaddingLength)
{
    struct Case
    {
        std::string plain;
        std::string encoded;
    };
    // Three bytes make four characters; one byte left over needs "==" and two need "=". The last
    // row contains a zero byte, so its length has to be given or the string would stop there.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(CryptUtils::Base64Encode(ToBytes(c.plain)), c.encoded);
        EXPECT_EQ(CryptUtils::Base64Decode(c.encoded), ToBytes(c.plain));
    }
    // Line breaks inside the text are skipped and do not count towards the groups of four.
    EXPECT_EQ(CryptUtils::Base64Decode("Zm9v\r\nYmE="), ToBytes("fooba"));
}

TEST(CryptUtilsBase64, MalformedTextThrows)
{
    // These cover a text that is not in groups of four, a character outside the alphabet, padding
    // in the middle, data after padding, and more padding than a group can have.
    for (const char* bad : {"Zg=", "Zm9", "Zm9v!", "Z=9v", "Zg=a", "====", "Zm9vY==="})
    {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CryptUtils::Base64Decode(bad), CryptError);
    }
}

// Cipher texts made with the openssl command over the scrambled bytes.
struct CipherCase
{
    std::string content;
    // In the field names 24 and 16 are key lengths in bytes, while 128 and 256 are key sizes in
    // bits, reached with the 16-byte and 32-byte keys.
    const char* tripleDes24;
    const char* tripleDes16;
    const char* aes128;
    const char* aes256;
};

constexpr const char* kKey24 = "0123456789abcdefghijklmn";
constexpr const char* kKey16 = "0123456789abcdef";
constexpr const char* kKey32 = "0123456789abcdef0123456789abcdef";
// The iv is as long as one cipher block: 8 bytes for triple DES, 16 for AES.
constexpr const char* kIv8 = "12345678";
constexpr const char* kIv16 = "abcdefghijklmnop";

TEST(CryptUtilsCipher, EncryptsToKnownTextsAndBack)
{
    // Padding is always added, so even empty content gives one full block. The last text is 21
    // bytes in UTF-8 and grows to 24 with triple DES and to 32 with AES.
    const CipherCase cases[] = {
        {"", "AIdu8DLKDFU=", "IrxWS7X5NVo=", "gdhetxVyVGOIr0wMPWN5FA==", "TWkY3TalJ/hqCpHj3ubz7A=="},
        {"a", "BpRix8SzXFk=", "xrKQa0j/aFo=", "b6vlTPXKBl3Gj53rwPkNBQ==", "x0S7hgpr1bA6Uz2irqDM/g=="},
        {"hello world", "HMzyRg3Hi40h7+zYs1s7lg==", "nUs7QbOVuT0uGLuADxIT3A==", "4DpR5ZC0mBbexIQ4zZ5qFg==",
         "6cmh6U5NJhI0AtPeIO9FHw=="},
        {"你好世界，关卡", "rQ1Hk0HIYB5HG6dQS5JgRx33n27oEjm2", "KbloYG/Cydpfpbiu4JKBrIY+vNvGDWCj",
         "EuwpCdxUkl9YrhJ8HMcmglyqsS/kRA9lB4+82qD+9zQ=", "pQlrVuj97JXLOGJmTFi42Q2IqPmPkfCZFlsqufx3cac="},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(CryptUtils::EncryptC(c.content, kKey24, kIv8), c.tripleDes24);
        EXPECT_EQ(CryptUtils::EncryptC(c.content, kKey16, kIv8), c.tripleDes16);
        EXPECT_EQ(CryptUtils::EncryptT(c.content, kKey16, kIv16), c.aes128);
        EXPECT_EQ(CryptUtils::EncryptT(c.content, kKey32, kIv16), c.aes256);
        EXPECT_EQ(CryptUtils::DecryptC(c.tripleDes24, kKey24, kIv8), c.content);
        EXPECT_EQ(CryptUtils::DecryptC(c.tripleDes16, kKey16, kIv8), c.content);
        EXPECT_EQ(CryptUtils::DecryptT(c.aes128, kKey16, kIv16), c.content);
        EXPECT_EQ(CryptUtils::DecryptT(c.aes256, kKey32, kIv16), c.content);
    }
}

TEST(CryptUtilsCipher, SelectionByTypeAndName)
{
    const std::string content = "关卡 12";
    // Type N hands the content through unchanged, in both directions, and ignores the key and iv.
    EXPECT_EQ(CryptUtils::Encrypt(content, kKey24, kIv8, CryptUtils::EncryptType::N), content);
    EXPECT_EQ(CryptUtils::Decrypt(content, kKey24, kIv8, "N"), content);
    // A number that matches no type gives an empty string and no error, unlike an unknown name,
    // which throws.
    for (int number : {0, 4, -1})
    {
        const auto type = static_cast<CryptUtils::EncryptType>(number);
        EXPECT_EQ(CryptUtils::Encrypt(content, kKey24, kIv8, type), "");
        EXPECT_EQ(CryptUtils::Decrypt(content, kKey24, kIv8, type), "");
    }
    EXPECT_EQ(CryptUtils::Decrypt(CryptUtils::Encrypt(content, kKey24, kIv8, "C"), kKey24, kIv8, "C"),
              content);
    EXPECT_EQ(CryptUtils::Decrypt(CryptUtils::Encrypt(content, kKey16, kIv16, CryptUtils::EncryptType::T),
                                  kKey16, kIv16, CryptUtils::EncryptType::T),
              content);
    EXPECT_EQ(CryptUtils::Encrypt(content, kKey24, kIv8, "C"), CryptUtils::EncryptC(content, kKey24, kIv8));
    // Names must match exactly: lower case, digits and longer strings are refused.
    for (const char* bad : {"", "c", "X", "1", "CT"})
        EXPECT_THROW(CryptUtils::Encrypt(content, kKey24, kIv8, bad), CryptError) << bad;
}

TEST(CryptUtilsCipher, BadKeysAndCipherTextsThrow)
{
    EXPECT_THROW(CryptUtils::EncryptC("x", "short", kIv8), CryptError);
    // An iv of the wrong length is refused, not cut to fit, although its first 8 bytes would do.
    EXPECT_THROW(CryptUtils::EncryptC("x", kKey24, kIv16), CryptError);
    EXPECT_THROW(CryptUtils::EncryptT("x", kKey24, kIv8), CryptError);
    EXPECT_THROW(CryptUtils::EncryptT("x", "0123456789abcde", kIv16), CryptError);
    // Sixteen characters, but the last takes two bytes in UTF-8, so the key is 17 bytes long.
    EXPECT_THROW(CryptUtils::EncryptT("x", "0123456789abcdeé", kIv16), CryptError);
    EXPECT_THROW(CryptUtils::DecryptT("not base64!", kKey16, kIv16), CryptError);
    // Valid Base64, but it decodes to 3 bytes, and AES works on blocks of 16.
    EXPECT_THROW(CryptUtils::DecryptT("AAAA", kKey16, kIv16), CryptError) << "not whole blocks";
    // "hello world" under another key: the padding check fails.
    EXPECT_THROW(CryptUtils::DecryptT("4DpR5ZC0mBbexIQ4zZ5qFg==", "fedcba9876543210", kIv16), CryptError);
}

TEST(CryptUtilsCipher, MasksComeFromSettings)
{
    const CryptSettings defaults = CryptUtils::Settings();
    const std::string made = CryptUtils::EncryptT("hello world", kKey16, kIv16);

    CryptSettings other = defaults;
    other.aesEvenMask = 0x00;
    other.aesOddMask = 0x00;
    CryptUtils::SetSettings(other);
    const std::string plain = CryptUtils::EncryptT("hello world", kKey16, kIv16);
    // Reading back needs the masks the text was made with, so this has to happen before the
    // defaults return.
    const std::string readBack = CryptUtils::DecryptT(plain, kKey16, kIv16);
    CryptUtils::SetSettings(defaults);

    EXPECT_NE(plain, made);
    EXPECT_EQ(readBack, "hello world");
    // The first text, made under the default masks, can be read again once they are back.
    EXPECT_EQ(CryptUtils::DecryptT(made, kKey16, kIv16), "hello world");
}

TEST(CryptUtilsMd5Job, DeliversItsOwnResultOnThePollingThread)
{
    const Bytes first = MultiChunkData();
    const Bytes second = ToBytes("abc");
    // The callbacks write to these by reference, so they are declared before the jobs and outlive
    // them.
    std::string firstHash, secondHash;
    std::thread::id firstThread;
    CryptUtils::Md5Job a(first,
                         [&](const std::string& hash)
                         {
                             firstHash = hash;
                             firstThread = std::this_thread::get_id();
                         });
    CryptUtils::Md5Job b(second, [&](const std::string& hash) { secondHash = hash; });
    // A job without a callback is allowed; its hash is then read through Result.
    CryptUtils::Md5Job silent(second, nullptr);

    // Overlapping jobs: each keeps its own result.
    while (!(a.Poll() & b.Poll() & silent.Poll()))
        std::this_thread::yield();
    // Reached once all three jobs report done in the same round. The single & polls each job every
    // time, where && would stop at the first unfinished one; a finished job keeps answering true.
    EXPECT_EQ(firstHash, "6B97B51C82A3B6527CF89EBB6F420651");
    EXPECT_EQ(secondHash, "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(silent.Result(), "900150983CD24FB0D6963F7D28E17F72");
    // The callback ran inside Poll on this thread, so the strings need no lock.
    EXPECT_EQ(firstThread, std::this_thread::get_id());

    // Delivered once.
    firstHash.clear();
    // A further Poll still reports done, but the cleared string shows that the callback was not
    // run again.
    EXPECT_TRUE(a.Poll());
    EXPECT_TRUE(firstHash.empty());
}

TEST(CryptUtilsMd5Job, DroppedEarlyIsJoinedAndNeverCallsBack)
{
    bool called = false;
    {
        // Eight megabytes give the job real work, so it is likely still running when the block
        // ends. Poll is never called, so there is no moment at which the callback could run.
        CryptUtils::Md5Job job(Bytes(8 << 20, 0x42), [&](const std::string&) { called = true; });
    }
    EXPECT_FALSE(called);
}

} // namespace
