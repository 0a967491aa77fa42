// How many page canvases the main window keeps: each holds its photos' display pictures, so a
// canvas left behind for every page viewed would make memory grow page by page. The shown page
// keeps its canvas, and so do its neighbours, nearest first, while their pictures fit the
// budget; the others give theirs up and are made again, from the display-image cache on disk,
// when they are shown again.
#pragma once

#include <cstdint>
#include <vector>

// The bytes that the canvases of pages other than the shown one may hold together.
inline constexpr std::int64_t kPageCanvasBudget = std::int64_t(64) << 20;

// Which pages keep their canvases, given the bytes each page's canvas holds (0 for a page
// without one): the shown page always, then at each distance the next page and the previous
// one, while the bytes kept stay within Budget. A direction ends at its first page that does
// not fit.
std::vector<bool> PagesKeptNear(const std::vector<std::int64_t>& Bytes, int Shown, std::int64_t Budget);
