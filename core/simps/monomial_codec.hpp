// Monomials over at most 64 distinct symbols coded as bit masks: the table that ranks the symbols,
// the sort key that orders coded monomials as their expressions are ordered, the radix sort and
// the cancellation of equal products, and the way back to expressions. Shared by the expansion of
// one product and by the normal form of sums of products computed on masks. Coding a symbol is a
// table lookup; sorting n coded monomials is O(n) (a comparison sort below 128).
#pragma once

#include "expr/expr.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace ond::simps {

// Without a population-count instruction in the target (the portable build), the builtin is a
// library call per product; the bit-parallel count is a dozen inline operations.
inline int bit_count(std::uint64_t m) {
#ifdef __POPCNT__
    return __builtin_popcountll(m);
#else
    m = m - ((m >> 1) & 0x5555555555555555ULL);
    m = (m & 0x3333333333333333ULL) + ((m >> 2) & 0x3333333333333333ULL);
    m = (m + (m >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((m * 0x0101010101010101ULL) >> 56);
#endif
}

// Up to 64 symbols ranked by index: the symbol of rank r is bit 63 - r, so that for masks of
// equal popcount, ~mask orders like the argument lists of the products.
class SymbolCoding {
public:
    // Ranks the symbols of `idx` (indices in any order, repeats allowed); false beyond 64
    // distinct symbols. When the indices span a short range, a direct table indexed from the
    // lowest replaces the search for each symbol.
    bool build(std::vector<std::uint32_t> const& idx);

    // The mask of the product of the symbols idx[from, to) (repeats allowed); 0 for none.
    std::uint64_t mask(std::vector<std::uint32_t> const& idx, std::size_t from,
                       std::size_t to) const;

    // The monomial of mask m: the immediate 1, a symbol, or a product of symbols.
    Expr expr(std::uint64_t m) const;

private:
    using Table = SortedVector<std::vector<std::uint32_t>, 3>;

    bool build_sparse(std::vector<std::uint32_t> const& idx);
    std::uint64_t bit(std::uint32_t idx, Table::const_iterator& hint) const;

    static constexpr std::uint32_t dense_span = 4096;

    Table syms_;
    // Bit of each symbol, indexed by symbol index - lo_, when the span is short.
    std::vector<std::uint64_t> dense_;
    std::uint32_t lo_ = 0;
};

// Sort key of a coded monomial: products by size then argument list, then symbols, then 1.
struct CodedProduct {
    std::uint64_t order; // ~mask
    std::uint64_t rank;  // popcount for products, 65 for a symbol, 66 for the immediate 1

    std::uint64_t mask() const { return ~order; }
};

inline CodedProduct coded(std::uint64_t m) {
    int n = bit_count(m);
    return {~m, static_cast<std::uint64_t>(n >= 2 ? n : 66 - n)};
}

// Keeps one element of every run of odd length of equal neighbours.
template <class T, class Eq>
void keep_odd_runs(std::vector<T>& p, Eq eq) {
    std::size_t w = 0, r = 0, n = p.size();
    while (r < n) {
        std::size_t end = r + 1;
        while (end < n && eq(p[end], p[r])) ++end;
        if ((end - r) % 2 == 1) {
            if (w != r) p[w] = std::move(p[r]);
            ++w;
        }
        r = end;
    }
    p.erase(p.begin() + w, p.end());
}

// Products of fewer coded monomials than this skip the memory check: most steps of a
// simplification are small, and their lists cannot exhaust memory unless the terms themselves are
// huge, when the input already holds much of that memory.
inline constexpr std::size_t unchecked_products = 1024;

// Sorts the coded monomials in the order of their expressions and keeps those that occur an odd
// number of times: the set their sum stands for.
void odd_set(std::vector<CodedProduct>& p);

// The monomials of a sorted set of coded monomials, in the same order.
ExprArgs expressions(SymbolCoding const& coding, std::vector<CodedProduct> const& p);

} // namespace ond::simps
