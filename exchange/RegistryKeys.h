#pragma once
// The registry key of the design program, which the ordering tool shares: both keep their
// user values under it in HKCU, and the ordering tool reads the folders that the design
// program writes under it in HKLM.
inline constexpr const char* kRegistryKey = "Software\\Brekkel Tomvald\\Quellix\\2.0";
inline constexpr const char* kRecentFileListKey =
    "Software\\Brekkel Tomvald\\Quellix\\2.0\\Recent File List";
// The ordering tool's upload settings (the proxy), in HKCU.
inline constexpr const char* kAuftragKey = "Software\\Brekkel Tomvald\\Quellix\\2.0\\Auftrag";
