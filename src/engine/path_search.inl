// The open list and the A* search over it, included twice by path_finder.cpp:
// as the target builds, and with QZT_WIDE_BLOCKS for processors with AVX-512,
// where a block's sixteen entries are a register each. Both search alike.

constexpr int kBlockSize = PathFinder::kOpenBlockSize;

template <typename T>
void moveWindow(const T* from, T* to) {
#if defined(__SSE2__)
    // All loads before the stores, in registers: a window on the stack
    // would be stored and never read.
    static_assert(sizeof(T) * kBlockSize == 32 || sizeof(T) * kBlockSize == 64);
    const __m128i* source = reinterpret_cast<const __m128i*>(from);
    __m128i* target = reinterpret_cast<__m128i*>(to);
    const __m128i a = _mm_loadu_si128(source), b = _mm_loadu_si128(source + 1);
    if constexpr (sizeof(T) * kBlockSize == 64) {
        const __m128i c = _mm_loadu_si128(source + 2), d = _mm_loadu_si128(source + 3);
        _mm_storeu_si128(target + 2, c);
        _mm_storeu_si128(target + 3, d);
    }
    _mm_storeu_si128(target, a);
    _mm_storeu_si128(target + 1, b);
#else
    T window[kBlockSize];
    std::memcpy(window, from, sizeof window);
    std::memcpy(to, window, sizeof window);
#endif
}

#if QZT_WIDE_BLOCKS
// A block's sixteen entries are one register of f values and one of nodes:
// an entry goes in by moving lanes within them, and the margins stay unused.
// The moved lanes take the lane before them or after them, then the lane
// of the new entry takes it; lanes outside [begin, end) are not read.
inline void putInBlock(int32_t* f, uint16_t* nodes, bool up, __mmask16 moved, int lane, int32_t value, uint16_t node) {
    const __m512i fromF = up ? _mm512_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14)
                             : _mm512_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15);
    const __m256i fromNode = up ? _mm256_setr_epi16(0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14)
                                : _mm256_setr_epi16(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15);
    const __mmask16 put = __mmask16(1u << lane);
    const __m512i values = _mm512_loadu_si512(f + kFirst);
    _mm512_storeu_si512(f + kFirst, _mm512_mask_set1_epi32(_mm512_mask_permutexvar_epi32(values, moved, fromF, values), put, value));
    __m256i* ids = reinterpret_cast<__m256i*>(nodes + kFirst);
    const __m256i idValues = _mm256_loadu_si256(ids);
    _mm256_storeu_si256(ids, _mm256_mask_set1_epi16(_mm256_mask_permutexvar_epi16(idValues, moved, fromNode, idValues), put, short(node)));
}
#endif

// The first of f[from, ...) that is at least the limit; a last value of
// INT32_MAX ends the search without a bound. Entries that are out of order
// after an improvement are taken as they lie.
inline int firstAtLeast(const int32_t* f, int from, int32_t limit) {
#if QZT_WIDE_BLOCKS
    const __m512i bound = _mm512_set1_epi32(limit);
    unsigned before = (1u << (from & 15)) - 1u;
    for (int k = from & ~15;; k += 16) {
        const unsigned below = unsigned(_mm512_cmplt_epi32_mask(_mm512_loadu_si512(f + k), bound)) | before;
        if (below != 0xFFFFu) return k + __builtin_ctz(~below);
        before = 0;
    }
#elif defined(__SSE2__)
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
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(lanes0, lanes1), _mm_packs_epi32(lanes2, lanes3))));
}
#endif

// The first entry whose f is at least the limit, end when none is.
inline int firstInBlock(const int32_t* f, int begin, int end, int32_t limit) {
#if QZT_WIDE_BLOCKS
    const unsigned below = _mm512_cmplt_epi32_mask(_mm512_loadu_si512(f + kFirst), _mm512_set1_epi32(limit));
    return kFirst + __builtin_ctz((~below & (~0u << (begin - kFirst))) | (1u << (end - kFirst)));
#elif defined(__SSE2__)
    const __m128i bound = _mm_set1_epi32(limit);
    const __m128i* lanes = reinterpret_cast<const __m128i*>(f + kFirst);
    const unsigned below = laneBits(_mm_cmplt_epi32(_mm_loadu_si128(lanes), bound), _mm_cmplt_epi32(_mm_loadu_si128(lanes + 1), bound),
                                    _mm_cmplt_epi32(_mm_loadu_si128(lanes + 2), bound), _mm_cmplt_epi32(_mm_loadu_si128(lanes + 3), bound));
    // The bit of end stands for every entry from it on.
    return kFirst + __builtin_ctz((~below & (~0u << (begin - kFirst))) | (1u << (end - kFirst)));
#else
    int k = begin;
    while (k < end && f[k] < limit) ++k;
    return k;
#endif
}

// The place of a node among the entries; copies left outside them by earlier
// moves are not taken.
inline int positionInBlock(const uint16_t* nodes, int begin, int end, uint16_t node) {
#if QZT_WIDE_BLOCKS
    const unsigned match = unsigned(_mm256_cmpeq_epi16_mask(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(nodes + kFirst)), _mm256_set1_epi16(short(node)))) &
                           ((1u << (end - kFirst)) - 1u) & (~0u << (begin - kFirst));
    return match ? kFirst + __builtin_ctz(match) : begin;
#elif defined(__SSE2__)
    const __m128i key = _mm_set1_epi16(short(node));
    const __m128i* lanes = reinterpret_cast<const __m128i*>(nodes + kFirst);
    const unsigned match = unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(_mm_loadu_si128(lanes), key),
                                                                      _mm_cmpeq_epi16(_mm_loadu_si128(lanes + 1), key)))) &
                           ((1u << (end - kFirst)) - 1u) & (~0u << (begin - kFirst));
    return match ? kFirst + __builtin_ctz(match) : begin;  // an open node is always found
#else
    for (int k = begin; k < end; ++k)
        if (nodes[k] == node) return k;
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
        : blocks_(arrays.blocks), order_(arrays.order), maxF_(arrays.maxF), free_(arrays.free), blockOf_(arrays.blockOf) {
        maxF_[0] = INT32_MAX;
    }

    bool empty() const { return first_ == end_; }

    // Out of line: a copy in each of the eight unrolled steps costs more in
    // code than the call does.
    [[gnu::noinline]] void push(uint16_t node, int32_t f) {
        int slot = firstAtLeast(maxF_, first_, f), at = 0;
        Block* block = nullptr;
        for (; slot < end_; slot = firstAtLeast(maxF_, slot + 1, f)) {
            block = &blocks_[order_[slot]];
            at = firstInBlock(block->f, block->begin, block->end, f);
            if (at < block->end) break;
        }
        if (slot == end_) {
            // After every entry: at the end of the last block.
            if (empty()) {
                first_ = 0;
                order_[0] = newBlock();
                maxF_[0] = INT32_MIN;
                maxF_[1] = INT32_MAX;
                end_ = 1;
            }
            slot = end_ - 1;
            block = &blocks_[order_[slot]];
            at = block->end;
        }
        insert(slot, block, at, node, f);
    }

    [[gnu::always_inline]] void update(uint16_t node, int32_t f) {
        Block& block = blocks_[blockOf_[node]];
        block.f[positionInBlock(block.node, block.begin, block.end, node)] = f;
    }

    [[gnu::always_inline]] int pop() {
        const uint16_t id = order_[first_];
        Block& block = blocks_[id];
        const int node = block.node[block.begin++];
        if (block.begin == block.end) {
            free_[freeCount_++] = id;
            ++first_;
        }
        return node;
    }

    // The node that the next pop takes unless a push comes before it.
    [[gnu::always_inline]] int front() const {
        const Block& block = blocks_[order_[first_]];
        return block.node[block.begin];
    }

private:
    uint16_t newBlock() {
        // Every block in use but the first is at least half full, so fresh
        // ones never run out.
        const uint16_t id = freeCount_ > 0 ? free_[--freeCount_] : uint16_t(fresh_++);
        blocks_[id].begin = blocks_[id].end = kFirst + kBlockSize / 2;
        return id;
    }

    [[gnu::always_inline]] void insert(int slot, Block* block, int at, uint16_t node, int32_t f) {
        if (block->end - block->begin == kBlockSize) {
            split(slot);
            if (at > kFirst + kBlockSize / 2) {
                at -= kBlockSize / 2;
                ++slot;
            }
            block = &blocks_[order_[slot]];
        }
        const uint16_t id = order_[slot];
        // A window of a block's width moves, whatever lies in it beyond the
        // entries: fixed-size moves cost less than counted ones.
#if QZT_WIDE_BLOCKS
        if (block->end < kLast) {
            putInBlock(block->f, block->node, true, __mmask16(~0u << (at - kFirst)), at - kFirst, f, node);
            ++block->end;
        } else {
            --block->begin;
            --at;
            putInBlock(block->f, block->node, false, __mmask16((1u << (at - kFirst)) - 1u), at - kFirst, f, node);
        }
#else
        if (block->end < kLast) {
            moveWindow(block->f + at, block->f + at + 1);
            moveWindow(block->node + at, block->node + at + 1);
            ++block->end;
        } else {
            moveWindow(block->f + at - kBlockSize, block->f + at - kBlockSize - 1);
            moveWindow(block->node + at - kBlockSize, block->node + at - kBlockSize - 1);
            --block->begin;
            --at;
        }
        block->f[at] = f;
        block->node[at] = node;
#endif
        maxF_[slot] = std::max(maxF_[slot], f);
        blockOf_[node] = id;
    }

    // Full: the upper half moves to a new block after this one. A split
    // takes eight entries that came in since the block was made, and a cell
    // enters the list once in a search, so end stays below kOpenBlockCount.
    [[gnu::noinline]] void split(int slot) {
        constexpr int half = kBlockSize / 2;
        Block& block = blocks_[order_[slot]];
        const uint16_t upperId = newBlock();
        Block& upper = blocks_[upperId];
        std::copy(block.f + kFirst + half, block.f + kLast, upper.f + kFirst);
        std::copy(block.node + kFirst + half, block.node + kLast, upper.node + kFirst);
        int32_t lowerMax = INT32_MIN, upperMax = INT32_MIN;
        for (int k = kFirst; k < kFirst + half; ++k) {
            upperMax = std::max(upperMax, upper.f[k]);
            lowerMax = std::max(lowerMax, block.f[k]);
            blockOf_[upper.node[k]] = upperId;
        }
        upper.begin = kFirst;
        upper.end = kFirst + half;
        block.end = kFirst + half;
        std::copy_backward(order_ + slot + 1, order_ + end_, order_ + end_ + 1);
        std::copy_backward(maxF_ + slot + 1, maxF_ + end_ + 1, maxF_ + end_ + 2);  // with the INT32_MAX after the last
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
    int first_ = 0, end_ = 0;
    int freeCount_ = 0, fresh_ = 0;
};

// The search keeps its visited, open and closed marks in the state grid
// rather than in the path grid and the lists, so that no list has to be
// searched: 0 for a cell not reached yet, the node number of an open cell,
// kClosedCell for a closed one, a wall, a blocked cell or one outside the
// grid. The closed list grows downwards from closedAt.
template <typename Block>
SearchEnd search(const SearchArrays<Block>& arrays, int gc, int gr, int wc, int wr, int closedAt) {
    PathFinder::Node* const node = arrays.nodes;
    uint16_t* const state = arrays.state;
    const int32_t* const estimate = kEstimates.data();
    uint16_t* const closed = arrays.closed;
    OpenList<Block> open(arrays);
    int count = 2;
    node[1] = PathFinder::Node{uint8_t(gc), uint8_t(gr), 0, 0, estimate[cellIndex(std::abs(gc - wc), std::abs(gr - wr))]};
    state[stateIndex(gc, gr)] = 1;
    open.push(1, node[1].h);

    // The estimate of a cell from its distances to the walker in columns
    // and rows, each from a small table of this search.
    int columnDistance[kPathColumns], rowDistance[kPathRows];
    for (int c = 0; c < kPathColumns; ++c) columnDistance[c] = cellIndex(std::abs(c - wc), 0);
    for (int r = 0; r < kPathRows; ++r) rowDistance[r] = std::abs(r - wr);
    const int walkerIndex = stateIndex(wc, wr);
    bool found = false;
    int current = 0;
    while (!open.empty()) {
        current = open.pop();
        // Its node is read at once when it is taken.
        if (!open.empty()) __builtin_prefetch(node + open.front());
        const PathFinder::Node here = node[current];
        const int hereIndex = stateIndex(here.x, here.y);
        if (hereIndex == walkerIndex) {
            found = true;
            break;
        }
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const int index = hereIndex + kStateStep[i];
            const uint16_t mark = state[index];
            // Walls and blocked cells are skipped, but diagonal steps may cut their corners.
            if (mark == kClosedCell) continue;
            const int32_t g = here.g + kCost[i];
            if (mark != 0) {
                // A better way to an open cell keeps its place in the list.
                PathFinder::Node& better = node[mark];
                if (g < better.g) {
                    better.parent = uint16_t(current);
                    better.g = g;  // h stays: it is the same cell's estimate
                    open.update(mark, g + better.h);
                }
                continue;
            }
            if (count >= kNodePool) continue;
            const int c = here.x + kDx[i], r = here.y + kDy[i];
            const int added = count++;
            const int32_t h = estimate[columnDistance[c] + rowDistance[r]];
            PathFinder::Node& fresh = node[added];
            fresh.x = uint8_t(c);
            fresh.y = uint8_t(r);
            fresh.parent = uint16_t(current);
            fresh.g = g;
            fresh.h = h;
            state[index] = uint16_t(added);
            open.push(uint16_t(added), g + h);
        }
        closed[closedAt--] = uint16_t(current);
        state[hereIndex] = kClosedCell;
    }
    return SearchEnd{found, current, count, closedAt};
}
