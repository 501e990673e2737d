// UTC timestamps in ISO 8601 for the files the services write: analytics
// lines carry the extended form, moved-aside files the compact basic form
// (no colons, so the name is valid on every desktop file system).
#pragma once

#include <chrono>
#include <string>

namespace eng {

// "2024-05-01T12:34:56.789Z": extended form with milliseconds.
std::string FormatUtcIso8601(std::chrono::system_clock::time_point t);
// "20240501T123456Z": basic form to the second, for file names.
std::string FormatUtcCompact(std::chrono::system_clock::time_point t);

}  // namespace eng
