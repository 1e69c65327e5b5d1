#pragma once

namespace lr::test {

// A disk under SQLite that fails on demand, at the point where a full disk fails: every write
// SQLite makes to a file (the profile, its write-ahead log) goes through here, as each becomes
// one pwrite64, and the chosen ones return SQLITE_FULL, which is what SQLite's own file layer
// makes of pwrite64 failing with ENOSPC. Installed as SQLite's default file system while the
// object lives; one at a time.
class FaultyDisk {
public:
    FaultyDisk();
    ~FaultyDisk();
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // Counting starts again from 0. Write n (1 being the next) fails; with `andAfter`, every
    // write from it on fails until Heal. 0 fails nothing.
    void FailWrite(int n, bool andAfter = false);
    void Heal() { FailWrite(0); }
    // Writes made since the last FailWrite or Heal, failed ones included.
    int writes() const;
    int failed() const;
    // Profile files opened from now on open read-only, as a read-only file or mount opens.
    void SetReadOnlyFiles(bool on);
};

}  // namespace lr::test
