// The scanner's operators: which character of the rewritten text stands for which, and what
// each does to a level's value.  Every evaluator combines values through combine(), so an
// operator is changed here alone.
#pragma once
#include <cstdint>

#include "platform/number_text.h"

namespace qm {

// Byte codes that the rewriting hands to the scanner.
constexpr unsigned char kUnaryMinus = 196;
constexpr unsigned char kGreaterEqual = 242;
constexpr unsigned char kLessEqual = 243;
constexpr unsigned char kNotEqual = 247;

enum class Operator : uint8_t {
    none = 0,   // the level keeps its value (after an operand with no operator before it)
    multiply,
    add,
    subtract,
    divide,
    power,
    range,      // ":" takes no operand: the range from the reference before it to the last one
    greater,
    less,
    equal,
    greater_equal,
    less_equal,
    not_equal,
};

// The operator a level starts with, and the one that each operand meets first.
constexpr Operator kFirstOperator = Operator::add;

// The operator that the character c of a rewritten text stands for; none for any other.
constexpr Operator operator_of(int c) {
    switch (c) {
        case '*': return Operator::multiply;
        case '+': return Operator::add;
        case '-': return Operator::subtract;
        case '/': return Operator::divide;
        case '^': return Operator::power;
        case ':': return Operator::range;
        case '>': return Operator::greater;
        case '<': return Operator::less;
        case '=': return Operator::equal;
        case kGreaterEqual: return Operator::greater_equal;
        case kLessEqual: return Operator::less_equal;
        case kNotEqual: return Operator::not_equal;
        default: return Operator::none;
    }
}

// The result of op on the level's value a and the operand b, in double precision before the
// level rounds it to single.  The range operator reads the sheet: its callers run the pass.
inline __attribute__((always_inline)) double combine(Operator op, double a, double b) {
    switch (op) {
        case Operator::multiply: return a * b;
        case Operator::add: return a + b;
        case Operator::subtract: return a - b;
        case Operator::divide: return (b == 0) ? static_cast<double>(kErrorValue) : a / b;
        case Operator::power: return checked_pow(a, b);
        case Operator::greater: return a > b ? 1 : 0;
        case Operator::less: return a < b ? 1 : 0;
        case Operator::equal: return a == b ? 1 : 0;
        case Operator::greater_equal: return a >= b ? 1 : 0;
        case Operator::less_equal: return a <= b ? 1 : 0;
        case Operator::not_equal: return a != b ? 1 : 0;
        case Operator::none:
        case Operator::range: break;
    }
    return a;
}

// combine() rounded to the single precision a level holds.  The four arithmetic operators are
// worked in single precision at once: for two singles the double result rounded to single is
// the single result.
inline __attribute__((always_inline)) float combine_single(Operator op, float a, float b) {
    switch (op) {
        case Operator::multiply: return a * b;
        case Operator::add: return a + b;
        case Operator::subtract: return a - b;
        case Operator::divide: return b == 0 ? kErrorValue : a / b;
        default: return to_single(combine(op, static_cast<double>(a), static_cast<double>(b)));
    }
}

}  // namespace qm
