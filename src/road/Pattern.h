#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lr::road {

class ObjectPool;

// The spawner's six pattern lists; each list draws its objects from one pool.
enum class PatternList { Coin, SpecialCoin, Enemy, Cone, Boost, SapphireGem };

// One spawn grid as the level design authors it (data/patterns.json): the list it joins, its
// width and its rows, nearest row first.
struct SpawnGrid {
    PatternList list = PatternList::Coin;
    float width = 3;
    std::string grid;
};

// One authored spawn layout: a grid of cells, row after row, nearest row first. A cell of 1
// places one object from the pool; every other value leaves the cell empty.
class Pattern {
public:
    std::vector<int> pattern;
    ObjectPool* collectablePool = nullptr;
    // Cells per row: 3 (one per lane), 6 or 12 (finer columns for coin shapes).
    float factor = 3;
    // Its place in the spawner's registration order, from 1; 0 for a pattern made elsewhere.
    int number = 0;

    // Parses the grid text and appends the pattern to its list.
    Pattern(std::string_view _pattern, ObjectPool* _collectablePool, std::vector<Pattern>& patternList,
            float _factor);
    Pattern(std::string_view _pattern, ObjectPool* _collectablePool, float _factor);

    int Width() const { return static_cast<int>(factor); }
    int Rows() const;

    // Sideways coordinate of a column: lane centres for a lane grid, otherwise the columns
    // spread evenly from -3.5 to 3.5 across the road.
    static float ColumnX(float factor, int column);

    // Whitespace carries no meaning; a digit gives its value, anything else -1.
    static std::vector<int> Parse(std::string_view text);
};

}  // namespace lr::road
