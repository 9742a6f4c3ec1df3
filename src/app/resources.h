#pragma once

// The program's own resources as data: the menu bar (menu 101), the
// accelerator table (100) and the command ids they carry.

#include <cstdint>
#include <vector>

#include "platform/platform.h"

constexpr int kMainMenuId = 101;
constexpr int kAccelTableId = 100;
constexpr int kProgramIconId = 10000;

// Community menu.
constexpr uint32_t kCmdOstravine = 30;
constexpr uint32_t kCmdKodak = 31;
constexpr uint32_t kCmdYahoo = 32;
// File menu and accelerators.
constexpr uint32_t kCmdExit = 40002;
constexpr uint32_t kCmdCopy = 40003;  // Ctrl+C: no handler
constexpr uint32_t kCmdOpen = 40006;  // Ctrl+O: no handler
constexpr uint32_t kCmdAbout = 40007;
constexpr uint32_t kCmdPreferences = 40008;
constexpr uint32_t kCmdHelp = 40009;
constexpr uint32_t kCmdPlay = 40010;
constexpr uint32_t kCmdExtract = 40011;

// The menu bar's columns; null for an id the program does not carry.
const std::vector<plat::MenuColumn>* FindMenuResource(int id);
// The accelerator entries (all with Ctrl); null for a missing table.
const std::vector<plat::Accelerator>* FindAcceleratorResource(int id);

// Builds the menu bar of resource `id`; null when missing.
plat::Menu LoadMenuResource(int id);
// Builds the accelerator table of resource `id`; null when missing.
plat::AccelTable LoadAcceleratorResource(int id);
