// The tree is read once into a postfix program whose leaves are monomials (their symbol indices
// in one flat list); the symbols are ranked from that list, and the program runs on sorted sets of
// coded monomials: a sum merges its arguments' sets, cancelling pairs, a product forms the
// pairwise unions of masks, sorts them and cancels pairs.
#include "simps/coded_anf.hpp"

#include "simps/monomial_codec.hpp"

#include "expr/collapse.hpp"
#include "expr/memory_budget.hpp"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace ond::simps {

namespace {

class Program {
public:
    // Appends the program of `e`; false when it holds an Or or ESF node.
    bool read(Expr const& e) {
        switch (e.type()) {
        case expr_type_id::imm:
            if (e.imm_value())
                monomial(idx_.size());
            else
                ops_.push_back({Op::zero, 0, 0});
            return true;
        case expr_type_id::sym:
            idx_.push_back(e.sym_idx());
            monomial(idx_.size() - 1);
            return true;
        case expr_type_id::mul: return read_product(e.args());
        case expr_type_id::add: return read_node(e.args(), Op::add);
        default: return false;
        }
    }

    // Ends the program of the sum of the `terms` read.
    void sum_of(std::size_t terms) { ops_.push_back({Op::add, terms, 0}); }

    std::vector<std::uint32_t> const& symbols() const { return idx_; }

    // Runs the program: the sorted set of the monomials of the result.
    std::vector<CodedProduct> run(SymbolCoding const& coding) const {
        Stack st;
        for (Op const& op : ops_) {
            switch (op.kind) {
            case Op::zero: st.starts.push_back(st.values.size()); break;
            case Op::monomial:
                st.starts.push_back(st.values.size());
                st.values.push_back(coded(coding.mask(idx_, op.a, op.b)));
                break;
            case Op::add: sum(st, op.a); break;
            case Op::mul: product(st, op.a); break;
            }
        }
        return std::move(st.values);
    }

private:
    struct Op {
        enum Kind : std::uint8_t { zero, monomial, add, mul } kind;
        // monomial: the symbols idx_[a, b); add and mul: the number of operands on the stack.
        std::size_t a, b;
    };

    void monomial(std::size_t from) { ops_.push_back({Op::monomial, from, idx_.size()}); }

    // A product of leaves is one monomial (x * x = x), or 0 when a leaf is 0.
    bool read_product(ExprArgs const& a) {
        bool leaves = true;
        for (Expr const& x : a) leaves = leaves && !x.has_args();
        if (!leaves || a.empty()) return read_node(a, Op::mul);
        std::size_t from = idx_.size();
        for (Expr const& x : a) {
            if (x.is_sym()) {
                idx_.push_back(x.sym_idx());
            } else if (!x.imm_value()) {
                idx_.resize(from);
                ops_.push_back({Op::zero, 0, 0});
                return true;
            }
        }
        monomial(from);
        return true;
    }

    bool read_node(ExprArgs const& a, Op::Kind kind) {
        if (a.empty()) {
            ops_.push_back({Op::zero, 0, 0});
            return true;
        }
        for (Expr const& x : a)
            if (!read(x)) return false;
        ops_.push_back({kind, a.size(), 0});
        return true;
    }

    // The operands' sets, one after the other in one list (no allocation per monomial): set i
    // is values[starts[i], starts[i + 1]), the last one runs to the end.
    struct Stack {
        std::vector<CodedProduct> values;
        std::vector<std::size_t> starts;
    };

    // The sum of the top n sets, each sorted: their symmetric difference. A few sets are merged
    // pairwise, each round one sequential pass; many (the terms of a sum read back one by one)
    // are sorted as one list, unless that list already ascends strictly.
    static void sum(Stack& st, std::size_t n) {
        std::size_t first = st.starts.size() - n, from = st.starts[first];
        if (n == 1) return;
        if (n <= 256) {
            merge_sets(st, first);
        } else if (!strictly_ascending(st.values, from)) {
            std::vector<CodedProduct> r(st.values.begin() + static_cast<std::ptrdiff_t>(from),
                                        st.values.end());
            odd_set(r);
            st.values.resize(from);
            st.values.insert(st.values.end(), r.begin(), r.end());
        }
        st.starts.resize(first + 1);
    }

    static bool before(CodedProduct const& x, CodedProduct const& y) {
        return x.rank != y.rank ? x.rank < y.rank : x.order < y.order;
    }

    // Merges the sets from `first` on, in rounds of pairs; equal elements cancel.
    static void merge_sets(Stack& st, std::size_t first) {
        std::vector<std::size_t> bounds(st.starts.begin() + static_cast<std::ptrdiff_t>(first),
                                        st.starts.end());
        bounds.push_back(st.values.size());
        std::size_t from = bounds.front();
        std::vector<CodedProduct> in(st.values.begin() + static_cast<std::ptrdiff_t>(from),
                                     st.values.end());
        for (std::size_t& b : bounds) b -= from;
        std::vector<CodedProduct> out(in.size());
        while (bounds.size() > 2) {
            std::vector<std::size_t> next{0};
            std::size_t w = 0;
            for (std::size_t i = 0; i + 1 < bounds.size(); i += 2) {
                std::size_t a = bounds[i], ae = bounds[i + 1];
                std::size_t b = ae, be = i + 2 < bounds.size() ? bounds[i + 2] : ae;
                while (a < ae && b < be) {
                    if (before(in[a], in[b]))
                        out[w++] = in[a++];
                    else if (before(in[b], in[a]))
                        out[w++] = in[b++];
                    else
                        ++a, ++b;
                }
                while (a < ae) out[w++] = in[a++];
                while (b < be) out[w++] = in[b++];
                next.push_back(w);
            }
            in.swap(out);
            bounds.swap(next);
        }
        st.values.resize(from);
        st.values.insert(st.values.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(
                                                                bounds.back()));
    }

    // The product of the top n sets, multiplied in order.
    static void product(Stack& st, std::size_t n) {
        std::size_t first = st.starts.size() - n;
        auto set = [&](std::size_t i) {
            std::size_t b = st.starts[i];
            std::size_t e = i + 1 < st.starts.size() ? st.starts[i + 1] : st.values.size();
            return std::pair{st.values.data() + b, st.values.data() + e};
        };
        auto [b0, e0] = set(first);
        std::vector<CodedProduct> r(b0, e0);
        for (std::size_t i = first + 1; i < st.starts.size() && !r.empty(); ++i) {
            auto [yb, ye] = set(i);
            std::size_t count;
            if (__builtin_mul_overflow(r.size(), static_cast<std::size_t>(ye - yb), &count))
                throw std::bad_alloc();
            if (count >= unchecked_products) require_memory(count, 2 * sizeof(CodedProduct));
            std::vector<CodedProduct> p(count);
            CodedProduct* next = p.data();
            for (CodedProduct const& a : r)
                for (CodedProduct const* b = yb; b != ye; ++b) *next++ = coded(a.mask() | b->mask());
            odd_set(p);
            r.swap(p);
        }
        st.values.resize(st.starts[first]);
        st.values.insert(st.values.end(), r.begin(), r.end());
        st.starts.resize(first + 1);
    }

    static bool strictly_ascending(std::vector<CodedProduct> const& v, std::size_t from) {
        for (std::size_t i = from + 1; i < v.size(); ++i) {
            CodedProduct const& x = v[i - 1];
            CodedProduct const& y = v[i];
            if (x.rank > y.rank || (x.rank == y.rank && x.order >= y.order)) return false;
        }
        return true;
    }

    std::vector<Op> ops_;
    std::vector<std::uint32_t> idx_;
};

// The heap the expressions of the monomials take: the sum's records and each product's list
// (ranks up to 64 are products, see coded), with malloc's header of 16 bytes per block.
std::size_t result_bytes(std::vector<CodedProduct> const& p) {
    std::size_t bytes = sizeof(Expr) * p.size();
    for (CodedProduct const& c : p)
        if (c.rank <= 64) bytes += 16 + sizeof(Expr) * c.rank;
    return bytes;
}

} // namespace

bool coded_anf(std::vector<Expr const*> const& terms, Expr& out) {
    Program prog;
    for (Expr const* t : terms)
        if (!prog.read(*t)) return false;
    prog.sum_of(terms.size());
    SymbolCoding coding;
    if (!coding.build(prog.symbols())) return false;
    std::vector<CodedProduct> p = prog.run(coding);
    require_memory(1, result_bytes(p));
    if (p.empty()) {
        out = Expr::imm(false);
        return true;
    }
    Expr r(expr_type_id::add, expressions(coding, p));
    collapse_single(r);
    out = std::move(r);
    return true;
}

} // namespace ond::simps
