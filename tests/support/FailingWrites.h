/*
 * Wraps SQLite's default file layer by copying its table of functions, replacing the open call and
 * registering the copy as the new default. Each file opened through it is a small header followed
 * in the same memory by the real layer's file, and the header's method table forwards every call
 * to that inner file. Only writes are treated differently: they are counted across all open files
 * and refused once the armed number is reached. The object has to outlive every connection opened
 * through it, because open files point back to it.
 */
#pragma once

// A file layer for SQLite that passes everything to the system's own and,
// once armed, refuses every write from the n-th on, as a disk that fills up
// or fails in the middle of the game's writes would. While an instance lives
// it is SQLite's default, so the preference store opened meanwhile uses it.

#include <sqlite3.h>

#include <cstring>

namespace testsupport
{

class FailingWrites
{
public:
    FailingWrites()
    {
        // A null name asks SQLite for the current default, so this has to run before the copy is
        // registered.
        mReal = sqlite3_vfs_find(nullptr);
        mVfs = *mReal;
        mVfs.zName = "failing-writes";
        mVfs.pAppData = this;
        // SQLite allocates this many bytes for each file it opens, so the size covers the header
        // and the real file behind it.
        mVfs.szOsFile = static_cast<int>(sizeof(File)) + mReal->szOsFile;
        mVfs.xOpen = &Open;
        mVfs.pNext = nullptr;
        sqlite3_vfs_register(&mVfs, 1);
    }
    ~FailingWrites()
    {
        // The copy lives inside this object, so it has to leave SQLite's list before the memory
        // goes. Registering the real layer again makes it the default once more.
        sqlite3_vfs_unregister(&mVfs);
        sqlite3_vfs_register(mReal, 1);
    }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // Counts writes from now on and refuses the n-th and all after it
    // (0: counts, refuses none).
    void FailFrom(int n)
    {
        mFailFrom = n;
        mWrites = 0;
        mRefused = 0;
    }
    int Writes() const { return mWrites; }
    int Refused() const { return mRefused; }

private:
    struct File
    {
        // Has to stay the first member: SQLite only knows the sqlite3_file pointer, and Of() casts
        // it straight back to File.
        sqlite3_file base;
        FailingWrites* owner;
        sqlite3_file* real;
    };

    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* self = static_cast<FailingWrites*>(vfs->pAppData);
        File* f = Of(file);
        f->owner = self;
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        // Clearing the memory makes pMethods null, so a real open that fails before setting it can
        // be recognised below.
        std::memset(f->real, 0, static_cast<size_t>(self->mReal->szOsFile));
        // The real layer gets its own mReal, since pAppData in the copy now points to this object.
        const int rc = self->mReal->xOpen(self->mReal, name, f->real, flags, outFlags);
        // SQLite calls xClose even after a failed open if pMethods is set. Mirroring the real
        // file's state means Close runs only when there is a real file to close.
        f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 off)
    {
        return Real(f)->pMethods->xRead(Real(f), p, n, off);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off)
    {
        FailingWrites* self = Of(f)->owner;
        // Counted before the check, so refused writes are included in Writes(). A refused write
        // never reaches the real file, not even partly.
        ++self->mWrites;
        if (self->mFailFrom > 0 && self->mWrites >= self->mFailFrom)
        {
            ++self->mRefused;
            return SQLITE_IOERR_WRITE;
        }
        return Real(f)->pMethods->xWrite(Real(f), p, n, off);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size)
    {
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    // Syncs and truncations are passed on even while writes are being refused, and they are not
    // counted.
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size)
    {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out)
    {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg)
    {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f)
    {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
    {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags)
    {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag)
    {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    }
    static int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out)
    {
        return Real(f)->pMethods->xFetch(Real(f), off, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p)
    {
        return Real(f)->pMethods->xUnfetch(Real(f), off, p);
    }

    // The entries are positional and must follow the order of SQLite's struct. Version 3 tells
    // SQLite that the shared-memory and fetch entries are present.
    static constexpr sqlite3_io_methods kMethods = {
        3,
        &Close,
        &Read,
        &Write,
        &Truncate,
        &Sync,
        &FileSize,
        &Lock,
        &Unlock,
        &CheckReservedLock,
        &FileControl,
        &SectorSize,
        &DeviceCharacteristics,
        &ShmMap,
        &ShmLock,
        &ShmBarrier,
        &ShmUnmap,
        &Fetch,
        &Unfetch,
    };

    // Borrowed from SQLite and never freed here.
    sqlite3_vfs* mReal = nullptr;
    sqlite3_vfs mVfs{};
    int mFailFrom = 0;
    int mWrites = 0;
    int mRefused = 0;
};

} // namespace testsupport
