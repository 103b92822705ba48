#pragma once

#include "gui/platform/Host.h"
#include "gui/vault/Vault.h"

#include <memory>

// The start of the program, before any window: takes the data folder for this run, reads the
// data file and, with a master password, asks for it (a sealed file is opened with it); at
// the first start (no data file) it offers to set a password. The open vault, or nullptr
// when the program is to end: the data file could not be read (said), the login was left
// with Exit, or the user chose to end. Nothing is written on the way to nullptr.
std::unique_ptr<Vault> openVault(Host& host);
