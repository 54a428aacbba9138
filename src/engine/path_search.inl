// The open list and the A* search over it, for path_finder.cpp: SSE2 where
// the build has it, plain loops elsewhere; both search alike.

constexpr int kBlockSize = PathFinder::kOpenBlockSize;

// An entry goes in by moving a window of a block's width one place, whatever
// lies in it beyond the entries: fixed-size moves cost less than counted
// ones. The window is read and written back in the same four pieces, so
// that the next entry put in at the same place reads what this one stored
// without waiting for it to reach the cache; the pieces stay in registers
// (an array of them would be stored and never read).
#if defined(__SSE2__)
// Lanes one place up, the lane below coming in from the piece before.
template <int kSize>
__m128i movedUp(__m128i piece, __m128i before) {
    return _mm_or_si128(_mm_slli_si128(piece, kSize), _mm_srli_si128(before, 16 - kSize));
}
template <int kSize>
__m128i movedDown(__m128i piece, __m128i after) {
    return _mm_or_si128(_mm_srli_si128(piece, kSize), _mm_slli_si128(after, 16 - kSize));
}
#endif

// Up: the window [at, at + width) takes the value and the entries from at on.
template <typename T>
void putBeforeWindow(T* at, T value) {
#if defined(__SSE2__)
    static_assert(sizeof(T) * kBlockSize == 32 || sizeof(T) * kBlockSize == 64);
    constexpr int kSize = sizeof(T);
    __m128i* window = reinterpret_cast<__m128i*>(at);
    const __m128i a = _mm_loadu_si128(window), b = _mm_loadu_si128(window + 1);
    if constexpr (sizeof(T) * kBlockSize == 64) {
        const __m128i c = _mm_loadu_si128(window + 2), d = _mm_loadu_si128(window + 3);
        _mm_storeu_si128(window + 2, movedUp<kSize>(c, b));
        _mm_storeu_si128(window + 3, movedUp<kSize>(d, c));
    }
    _mm_storeu_si128(window, movedUp<kSize>(a, _mm_slli_si128(_mm_cvtsi32_si128(int(value)), 16 - kSize)));
    _mm_storeu_si128(window + 1, movedUp<kSize>(b, a));
#else
    T window[kBlockSize];
    std::memcpy(window, at, sizeof window);
    std::memcpy(at + 1, window, sizeof window - sizeof(T));
    *at = value;
#endif
}

// Down: the window [end - width, end) takes the entries before end and the
// value last.
template <typename T>
void putAfterWindow(T* end, T value) {
#if defined(__SSE2__)
    constexpr int kSize = sizeof(T);
    __m128i* window = reinterpret_cast<__m128i*>(end - kBlockSize);
    const __m128i a = _mm_loadu_si128(window), b = _mm_loadu_si128(window + 1);
    const __m128i last = _mm_cvtsi32_si128(int(value));
    if constexpr (sizeof(T) * kBlockSize == 64) {
        const __m128i c = _mm_loadu_si128(window + 2), d = _mm_loadu_si128(window + 3);
        _mm_storeu_si128(window, movedDown<kSize>(a, b));
        _mm_storeu_si128(window + 1, movedDown<kSize>(b, c));
        _mm_storeu_si128(window + 2, movedDown<kSize>(c, d));
        _mm_storeu_si128(window + 3, movedDown<kSize>(d, last));
    } else {
        _mm_storeu_si128(window, movedDown<kSize>(a, b));
        _mm_storeu_si128(window + 1, movedDown<kSize>(b, last));
    }
#else
    T window[kBlockSize];
    std::memcpy(window, end - kBlockSize, sizeof window);
    std::memcpy(end - kBlockSize, window + 1, sizeof window - sizeof(T));
    end[-1] = value;
#endif
}

// The first of f[from, ...) that is at least the limit; a last value of
// INT32_MAX ends the search without a bound. Entries that are out of order
// after an improvement are taken as they lie.
inline int firstAtLeast(const int32_t* f, int from, int32_t limit) {
#if defined(__SSE2__)
    // Four at a time from from on, unaligned: no lanes before it to mask.
    const __m128i bound = _mm_set1_epi32(limit);
    for (int k = from;; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k));
        const unsigned below = unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(v, bound))));
        if (below != 0xFu) return k + __builtin_ctz(~below);
    }
#else
    int k = from;
    while (f[k] < limit) ++k;
    return k;
#endif
}

// Within a block all entries are compared at once and the first of [begin,
// end) taken from a mask of one bit an entry: no loop, no early exit.
static_assert(kBlockSize == 16);

#if defined(__SSE2__)
// One bit for each of a block's sixteen lanes whose mask is set.
inline unsigned laneBits(__m128i lanes0, __m128i lanes1, __m128i lanes2, __m128i lanes3) {
    const __m128i low = _mm_packs_epi32(lanes0, lanes1), high = _mm_packs_epi32(lanes2, lanes3);
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}
#endif

// The first entry whose f is at least the limit, end when none is.
inline int firstInBlock(const int32_t* f, int begin, int end, int32_t limit) {
#if defined(__SSE2__)
    const __m128i bound = _mm_set1_epi32(limit);
    const __m128i* lanes = reinterpret_cast<const __m128i*>(f + kFirst);
    auto below4 = [&](int k) { return _mm_cmplt_epi32(_mm_loadu_si128(lanes + k), bound); };
    const unsigned below = laneBits(below4(0), below4(1), below4(2), below4(3));
    // The bit of end stands for every entry from it on.
    return kFirst + __builtin_ctz((~below & (~0u << (begin - kFirst))) | (1u << (end - kFirst)));
#else
    int k = begin;
    while (k < end && f[k] < limit) ++k;
    return k;
#endif
}

// The place of a cell among the entries; copies left outside them by earlier
// moves are not taken.
inline int positionInBlock(const uint16_t* cells, int begin, int end, uint16_t cell) {
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(short(cell));
    const __m128i* lanes = reinterpret_cast<const __m128i*>(cells + kFirst);
    const __m128i equal = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_loadu_si128(lanes), key),
                                          _mm_cmpeq_epi16(_mm_loadu_si128(lanes + 1), key));
    const unsigned match =
        unsigned(_mm_movemask_epi8(equal)) & ((1u << (end - kFirst)) - 1u) & (~0u << (begin - kFirst));
    return match ? kFirst + __builtin_ctz(match) : begin;  // an open cell is always found
#else
    for (int k = begin; k < end; ++k)
        if (cells[k] == cell) return k;
    return begin;
#endif
}

// The open list is a chain of small blocks in list order, each with an upper
// bound of its f values. Finding the first entry whose f is at least a value
// skips whole blocks below it; an improved entry only lowers its f, so a
// bound may be high but is never too low. The blocks in use are the slots
// [first, end) of the order: popping the first block only moves first on;
// the bound after the last is INT32_MAX, where every search for a place ends.
// The object lives in the search alone; the path finder keeps only the
// storage, taken at its first search.
template <typename Block>
class OpenList {
public:
    explicit OpenList(const SearchArrays<Block>& arrays)
        : blocks_(arrays.blocks),
          order_(arrays.order),
          maxF_(arrays.maxF),
          free_(arrays.free),
          blockOf_(arrays.blockOf) {
        maxF_[0] = INT32_MAX;
    }

    bool empty() const { return first_ == end_; }

    // Out of line: a copy in each of the eight unrolled steps costs more in
    // code than the call does.
    [[gnu::noinline]] void push(uint16_t cell, int32_t f) {
        int slot = firstAtLeast(maxF_, first_, f), at = 0;
        Block* block = nullptr;
        for (; slot < end_; slot = firstAtLeast(maxF_, slot + 1, f)) {
            block = &blocks_[order_[slot]];
            at = firstInBlock(block->f, block->begin, block->end, f);
            if (at < block->end) break;
        }
        if (slot == end_) {
            // After every entry: at the end of the last block.
            if (empty()) start();
            slot = end_ - 1;
            block = &blocks_[order_[slot]];
            at = block->end;
        }
        insert(slot, block, at, cell, f);
    }

    [[gnu::always_inline]] void update(uint16_t cell, int32_t f) {
        Block& block = blocks_[blockOf_[cell]];
        block.f[positionInBlock(block.cell, block.begin, block.end, cell)] = f;
    }

    [[gnu::always_inline]] int pop() {
        Block& block = *front_;
        const int cell = block.cell[block.begin++];
        if (block.begin == block.end) {
            free_[freeCount_++] = order_[first_++];
            front_ = &blocks_[order_[first_]];
        }
        return cell;
    }

private:
    // The first block, at the first push and when the list ran empty.
    [[gnu::noinline, gnu::cold]] void start() {
        first_ = 0;
        order_[0] = newBlock();
        front_ = &blocks_[order_[0]];
        maxF_[0] = INT32_MIN;
        maxF_[1] = INT32_MAX;
        end_ = 1;
    }

    uint16_t newBlock() {
        // Every block in use but the first is at least half full, so fresh
        // ones never run out.
        const uint16_t id = freeCount_ > 0 ? free_[--freeCount_] : uint16_t(fresh_++);
        blocks_[id].begin = blocks_[id].end = kFirst + kBlockSize / 2;
        return id;
    }

    [[gnu::always_inline]] void insert(int slot, Block* block, int at, uint16_t cell, int32_t f) {
        if (block->end - block->begin == kBlockSize) {
            split(slot);
            if (at > kFirst + kBlockSize / 2) {
                at -= kBlockSize / 2;
                ++slot;
            }
            block = &blocks_[order_[slot]];
        }
        const uint16_t id = order_[slot];
        if (block->end < kLast) {
            putBeforeWindow(block->f + at, f);
            putBeforeWindow(block->cell + at, cell);
            ++block->end;
        } else {
            putAfterWindow(block->f + at, f);
            putAfterWindow(block->cell + at, cell);
            --block->begin;
        }
        // Stored only when it rises: the next search for a place reads the
        // bounds four at a time, and a read over a fresh narrower store waits.
        if (f > maxF_[slot]) maxF_[slot] = f;
        blockOf_[cell] = id;
    }

    // Full: the upper half moves to a new block after this one. A split
    // takes eight entries that came in since the block was made, and a cell
    // enters the list once in a search, so end stays below kOpenBlockCount.
    // Laid out apart from the push, as the start is: about one push in
    // fourteen splits, and the push's own path runs faster without it.
    [[gnu::noinline, gnu::cold]] void split(int slot) {
        constexpr int half = kBlockSize / 2;
        Block& block = blocks_[order_[slot]];
        const uint16_t upperId = newBlock();
        Block& upper = blocks_[upperId];
        std::copy(block.f + kFirst + half, block.f + kLast, upper.f + kFirst);
        std::copy(block.cell + kFirst + half, block.cell + kLast, upper.cell + kFirst);
        int32_t lowerMax = INT32_MIN, upperMax = INT32_MIN;
        for (int k = kFirst; k < kFirst + half; ++k) {
            upperMax = std::max(upperMax, upper.f[k]);
            lowerMax = std::max(lowerMax, block.f[k]);
            blockOf_[upper.cell[k]] = upperId;
        }
        upper.begin = kFirst;
        upper.end = kFirst + half;
        block.end = kFirst + half;
        // The slots after it move up one, the bound after the last with them.
#if defined(__SSE2__)
        if (end_ - slot <= 8) {
            // A few: in registers, whatever lies beyond them moving too.
            __m128i* orders = reinterpret_cast<__m128i*>(order_ + slot + 1);
            __m128i* bounds = reinterpret_cast<__m128i*>(maxF_ + slot + 1);
            const __m128i o = _mm_loadu_si128(orders), b0 = _mm_loadu_si128(bounds), b1 = _mm_loadu_si128(bounds + 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(order_ + slot + 2), o);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(maxF_ + slot + 2), b0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(maxF_ + slot + 6), b1);
        } else
#endif
        {
            std::copy_backward(order_ + slot + 1, order_ + end_, order_ + end_ + 1);
            std::copy_backward(maxF_ + slot + 1, maxF_ + end_ + 1, maxF_ + end_ + 2);
        }
        ++end_;
        maxF_[slot] = lowerMax;
        order_[slot + 1] = upperId;
        maxF_[slot + 1] = upperMax;
    }

    Block* blocks_;
    uint16_t* order_;
    int32_t* maxF_;
    uint16_t* free_;
    uint16_t* blockOf_;
    Block* front_ = nullptr;  // the block at first
    int first_ = 0, end_ = 0;
    int freeCount_ = 0, fresh_ = 0;
};

// The search keeps its marks by cell rather than in the path grid and the
// lists, so that no list has to be searched: the cost so far of an open
// cell, kShutCost for a closed one, a wall, a blocked cell or one outside
// the grid, kUnreachedCost for one not reached yet; and the node number of
// an open cell. The open list holds cells, so that a cell taken from it is
// expanded without waiting for its node. The closed list grows downwards
// from closedAt.
template <typename Block>
SearchEnd search(const SearchArrays<Block>& arrays, int gc, int gr, int wc, int wr, int closedAt) {
    PathFinder::Node* const node = arrays.nodes;
    uint16_t* const state = arrays.state;
    int32_t* const cost = arrays.cost;
    const int32_t* const estimate = kEstimates.data();
    uint16_t* const closed = arrays.closed;
    OpenList<Block> open(arrays);
    // A cell gets one node in a search: the pool never runs out.
    static_assert(kNodePool > kPathCells + 1);
    int count = 2;
    const int32_t startEstimate = estimate[cellIndex(std::abs(gc - wc), std::abs(gr - wr))];
    node[1] = PathFinder::Node{uint8_t(gc), uint8_t(gr), 0, 0, startEstimate};
    state[stateIndex(gc, gr)] = 1;
    cost[stateIndex(gc, gr)] = 0;
    open.push(uint16_t(stateIndex(gc, gr)), node[1].h);

    // The estimate of a cell from its distances to the walker in columns
    // and rows, each from a small table of this search.
    int columnDistance[kPathColumns], rowDistance[kPathRows];
    for (int c = 0; c < kPathColumns; ++c) columnDistance[c] = cellIndex(std::abs(c - wc), 0);
    for (int r = 0; r < kPathRows; ++r) rowDistance[r] = std::abs(r - wr);
    const int walkerIndex = stateIndex(wc, wr);
    bool found = false;
    int current = 0;
    while (!open.empty()) {
        const int hereIndex = open.pop();
        current = state[hereIndex];
        if (hereIndex == walkerIndex) {
            found = true;
            break;
        }
        const int32_t hereG = cost[hereIndex];
        const int column = hereIndex / kStateRows - 1, row = hereIndex % kStateRows - 1;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const int index = hereIndex + kStateStep[i];
            const int32_t g = hereG + kCost[i];
            // Walls and blocked cells are skipped, but diagonal steps may cut their corners.
            const int32_t before = cost[index];
            if (g >= before) continue;
            cost[index] = g;
            if (before != kUnreachedCost) {
                // A better way to an open cell keeps its place in the list.
                PathFinder::Node& better = node[state[index]];
                better.parent = uint16_t(current);
                better.g = g;  // h stays: it is the same cell's estimate
                open.update(uint16_t(index), g + better.h);
                continue;
            }
            const int c = column + kDx[i], r = row + kDy[i];
            const int added = count++;
            const int32_t h = estimate[columnDistance[c] + rowDistance[r]];
            PathFinder::Node& fresh = node[added];
            fresh.x = uint8_t(c);
            fresh.y = uint8_t(r);
            fresh.parent = uint16_t(current);
            fresh.g = g;
            fresh.h = h;
            state[index] = uint16_t(added);
            open.push(uint16_t(index), g + h);
        }
        closed[closedAt--] = uint16_t(current);
        cost[hereIndex] = kShutCost;
    }
    return SearchEnd{found, current, count, closedAt};
}
