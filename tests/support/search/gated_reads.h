#pragma once

#include "search/folder_enumeration.h"

#include <condition_variable>
#include <mutex>

// Reads of a start folder as slow as the test wants: each read waits at the gate until the
// test lets it through. Counts the readings of the folder begun and the reads made.
class GatedReads
{
public:
    search::FolderEnumeration::ReadHook hook();

    // Lets count more reads through; openAll() lets every read through from now on.
    void allow(int count);
    void openAll();
    // Waits (at most 10 s) until a read waits at the gate after passed reads went through.
    bool waitUntilWaiting(int passed);

    int readingsBegun();
    int reads();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_allowed = 0;
    bool m_open = false;
    int m_passed = 0;
    bool m_waiting = false;
    int m_readingsBegun = 0;
};
