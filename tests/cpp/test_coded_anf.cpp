// The normal form computed on masks against the normal form read off the truth table, and the
// trees it declines.
#include "analyses/truth_table.hpp"
#include "simps/coded_anf.hpp"
#include "simps/simplify.hpp"
#include "test_helpers.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace ond;
using namespace ond::test;

namespace {

std::vector<Expr> const& inputs() {
    static std::vector<Expr> const v = {sym("ca0"), sym("ca1"), sym("ca2"),
                                        sym("ca3"), sym("ca4"), sym("ca5")};
    return v;
}

// Sums and products over six symbols and the immediates, nested, with nodes of no argument,
// repeated arguments and lists in any order: raw trees as a user may build them.
Expr random_pure_tree(std::mt19937& g, int depth) {
    int k = static_cast<int>(g() % 10);
    if (depth == 0 || k < 3) {
        if (k == 0) return imm(g() & 1);
        return inputs()[g() % inputs().size()];
    }
    std::vector<Expr> a;
    int n = static_cast<int>(g() % 5);
    for (int i = 0; i < n; ++i) a.push_back(random_pure_tree(g, depth - 1));
    return raw(k < 6 ? expr_type_id::add : expr_type_id::mul, std::move(a));
}

Expr table_anf(Expr const& e) {
    Vector in{std::vector<Expr>(inputs())};
    return analyses::anf_from_truth_table(analyses::truth_table(e, in), in);
}

} // namespace

TEST(CodedAnf, EqualsTheNormalFormOfTheTruthTable) {
    std::mt19937 g(2026);
    for (int i = 0; i < 3000; ++i) {
        std::vector<Expr> terms;
        int n = 1 + static_cast<int>(g() % 3);
        for (int j = 0; j < n; ++j) terms.push_back(random_pure_tree(g, 4));
        std::vector<Expr const*> ptrs;
        for (Expr const& t : terms) ptrs.push_back(&t);
        Expr sum = raw(expr_type_id::add, terms);
        Expr got;
        ASSERT_TRUE(simps::coded_anf(ptrs, got)) << text(sum);
        ASSERT_EQ(got, table_anf(sum)) << text(sum) << " -> " << text(got);
        ASSERT_TRUE(simps::is_canonical(got)) << text(got);
        // simplify takes this route on expanding products; the node loop reaches the same form.
        Expr s(sum);
        simps::simplify(s);
        ASSERT_EQ(s, got) << text(sum);
    }
}

struct Declined {
    const char* name;
    Expr term;
};

void PrintTo(Declined const& c, std::ostream* os) { *os << c.name; }

class CodedAnfDeclines : public ::testing::TestWithParam<Declined> {};

TEST_P(CodedAnfDeclines, LeavesTheResultUntouched) {
    Expr out = sym("untouched");
    EXPECT_FALSE(simps::coded_anf({&GetParam().term}, out));
    EXPECT_EQ(text(out), "untouched");
}

Expr wide_product() {
    // 65 distinct symbols in one product of two sums.
    std::vector<Expr> xs, ys;
    for (int i = 0; i < 33; ++i) xs.push_back(sym(("cw" + std::to_string(i)).c_str()));
    for (int i = 33; i < 65; ++i) ys.push_back(sym(("cw" + std::to_string(i)).c_str()));
    return raw(expr_type_id::mul, {raw(expr_type_id::add, xs), raw(expr_type_id::add, ys)});
}

INSTANTIATE_TEST_SUITE_P(
    Trees, CodedAnfDeclines,
    ::testing::Values(
        Declined{"or_inside",
                 raw(expr_type_id::mul, {raw(expr_type_id::add, {sym("ca0"), sym("ca1")}),
                                         raw(expr_type_id::or_, {sym("ca2"), sym("ca3")})})},
        Declined{"esf_inside", raw(expr_type_id::add, {raw_esf(2, {sym("ca0"), sym("ca1"),
                                                                   sym("ca2")})})},
        Declined{"more_than_64_symbols", wide_product()}));

TEST(Simplified, IsSimplifyOfACopyAndLeavesItsArgument) {
    // Sums whose expanding products are read, not copied, beside arguments that are copied and
    // simplified as usual: an Or among them, or a product that is not expanded.
    std::mt19937 g(77);
    for (int i = 0; i < 2000; ++i) {
        std::vector<Expr> terms;
        int n = 1 + static_cast<int>(g() % 4);
        for (int j = 0; j < n; ++j) terms.push_back(random_pure_tree(g, 3));
        if (g() % 3 == 0)
            terms.push_back(raw(expr_type_id::or_, {random_pure_tree(g, 2), sym("ca1")}));
        Expr e = g() % 4 == 0 ? terms[0] : raw(expr_type_id::add, terms);
        std::string before = text(e);
        Expr expected(e);
        simps::simplify(expected);
        ASSERT_EQ(simps::simplified(e), expected) << before;
        ASSERT_EQ(text(e), before);
    }
}
