#pragma once
// The shared block of a panel-data request: created by the ordering tool, filled by the
// design program ("/I"), records laid out as order/IOUnit/FileInfo.h says.
inline constexpr const char* kPanelDataAreaName = "QuellixFileInfos";
