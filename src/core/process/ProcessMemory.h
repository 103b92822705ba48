#pragma once

// Keeps the memory of this process, which holds every entry and the master password in clear,
// out of core files: the process is made not dumpable (no core file, and no other process of
// the user may attach to it or read its memory through /proc) and the core file size limit,
// soft and hard, is set to 0, so that no child started later can raise it again. Called
// first thing in the program, before anything is read. Returns false when the system refused
// either step (the program still runs: there is nothing better to do than go on).
bool protectProcessMemory();
