// Which rows of an import grid changed, so that its window repaints only
// those: a new generation when the rows were replaced (loaded, emptied, every
// status reset at once), and within a generation the indexes of the rows that
// changed since, in order. A window keeps a ShownGrid: what it has painted of
// these changes, so that each change is painted once and a run over n rows
// costs the window time in proportion to n, not n squared.
#pragma once

#include <span>
#include <vector>

namespace cc::ui {

class GridChanges {
public:
    // The rows were replaced: the window repaints them all.
    void replaced()
    {
        ++generation_;
        changedRows_.clear();
    }
    // Row `row` (0-based) changed.
    void rowChanged(int row)
    {
        if (changedRows_.empty() || changedRows_.back() != row)
            changedRows_.push_back(row);
    }

    int generation() const { return generation_; }
    const std::vector<int> &changedRows() const { return changedRows_; }

private:
    int generation_ = 0;
    std::vector<int> changedRows_;
};

// What a window has painted of a grid's changes.
class ShownGrid {
public:
    struct Repaint {
        bool all = false;           // every row, the grid's row count too
        std::span<const int> rows;  // else these rows only
    };

    // What to paint now to catch up with `changes`; the answer counts as painted.
    Repaint catchUp(const GridChanges &changes)
    {
        const std::vector<int> &rows = changes.changedRows();
        if (!painted_ || generation_ != changes.generation()) {
            painted_ = true;
            generation_ = changes.generation();
            shownChanges_ = rows.size();
            return {true, {}};
        }
        const std::span<const int> newer(rows.data() + shownChanges_, rows.size() - shownChanges_);
        shownChanges_ = rows.size();
        return {false, newer};
    }
    // The window emptied the grid itself: the next catch-up paints every row.
    void forget() { painted_ = false; }

private:
    bool painted_ = false;
    int generation_ = 0;
    std::size_t shownChanges_ = 0;
};

} // namespace cc::ui
