/*
 * Turns the text of a spawn grid into a flat list of cells and works out how many rows it makes
 * and where each column lies across the road.
 */
#include "road/Pattern.h"

#include "run/Lanes.h"

namespace lr::road {

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::vector<int> Pattern::Parse(std::string_view text) {
    std::vector<int> cells;
    cells.reserve(text.size());
    for (char c : text) {
        if (IsSpace(c)) continue;
        // An unknown character still takes a cell, so the cells after it keep their columns.
        cells.push_back(c >= '0' && c <= '9' ? c - '0' : -1);
    }
    return cells;
}

Pattern::Pattern(std::string_view _pattern, ObjectPool* _collectablePool, float _factor)
    : pattern(Parse(_pattern)), collectablePool(_collectablePool), factor(_factor) {}

Pattern::Pattern(std::string_view _pattern, ObjectPool* _collectablePool, std::vector<Pattern>& patternList,
                 float _factor)
    : Pattern(_pattern, _collectablePool, _factor) {
    // The list holds a copy; later changes to this object do not reach it.
    patternList.push_back(*this);
}

int Pattern::Rows() const {
    const int w = Width();
    // Rounds up so that a short last row counts: 7 cells at width 3 give (7 + 2) / 3 = 3 rows.
    return w > 0 ? static_cast<int>((pattern.size() + static_cast<std::size_t>(w) - 1) /
                                    static_cast<std::size_t>(w))
                 : 0;
}

float Pattern::ColumnX(float factor, int column) {
    const float c = static_cast<float>(column);
    if (factor == 3.0f) return run::kLaneSpacing * (c - 1.0f);
    // With factor 6 the step is 7 / 5 = 1.4, so column 0 lies at -3.5 and column 5 at 3.5.
    return 7.0f / (factor - 1.0f) * c - 3.5f;
}

}  // namespace lr::road
