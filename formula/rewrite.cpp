// Formula text rewriting: "#" inlining, then the typed syntax turned into the scanner's
// small core syntax by plain text replacement.
#include <string>
#include <vector>

#include "core/routines.h"
#include "formula/engine.h"
#include "formula/reference.h"

namespace qm {

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// Finds the end of a call whose "(" stands at index open (0-based): the index of its closing
// ")" or text.size() when the text ends first; top-level commas are collected.
size_t scan_call(const std::string& t, size_t open, std::vector<size_t>* commas) {
    int depth = 0;
    for (size_t i = open + 1; i < t.size(); ++i) {
        char c = t[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == -1) return i;
        } else if (c == ',' && depth == 0 && commas) {
            commas->push_back(i);
        }
    }
    return t.size();
}

std::string piece(const std::string& t, size_t from, size_t to) {   // [from, to)
    if (to <= from || from >= t.size()) return {};
    return t.substr(from, to - from);
}

bool too_long(ProgramState& s) {
    if (s.work_text.size() > kMaxRewrittenLength) s.rewrite_too_long = true;
    return s.rewrite_too_long;
}

// Replaces every occurrence of what, searching again from the start after each change (a
// replacement can only form a new match where it overlaps the changed text).
void replace_repeatedly(std::string& t, const std::string& what, const std::string& with) {
    size_t pos = t.find(what);
    while (pos != std::string::npos) {
        t.replace(pos, what.size(), with);
        size_t back = what.size() - 1;
        pos = t.find(what, pos > back ? pos - back : 0);
    }
}

void replace_exponent(std::string& t, const std::string& mark, const std::string& op) {
    size_t pos = t.find(mark);
    while (pos != std::string::npos) {
        std::string digits = piece(t, pos + 2, pos + 4);
        t.replace(pos, 2 + digits.size(), op + "(10^" + digits + ")");
        pos = t.find(mark, pos > 0 ? pos - 1 : 0);
    }
}

}  // namespace

void inline_hash_references(ProgramState& s) {
    std::string& t = s.work_text;
    if (t.find('#') == std::string::npos) return;
    size_t p = 1, start = 0;   // 1-based scan position and reference start
    while (p <= t.size()) {
        char c = t[p - 1];
        if (start != 0 && c == '#') {
            if (s.hash_inlinings >= kMaxHashInlinings || t.size() > kMaxRewrittenLength) return;
            ++s.hash_inlinings;
            int16_t keep_col = s.eval_col, keep_row = s.eval_row;
            s.cell_body = t.substr(start - 1, p - start);
            s.loop_i = 1;
            s.scan_char = s.cell_body.substr(0, 1);
            decode_reference_in(s);
            int16_t col = s.eval_col, row = s.eval_row;
            s.eval_col = keep_col;
            s.eval_row = keep_row;
            std::string inserted = "(" + mid(s.text_at(col, row), 4) + ")";
            size_t old_len = p - start + 1;
            t.replace(start - 1, old_len, inserted);
            if (inserted.size() < old_len) p -= old_len - inserted.size();
        }
        if (is_upper(c)) {
            if (p == 1 || !is_upper(t[p - 2])) start = p;
        } else if (!(c >= '0' && c <= '9')) {
            start = 0;
        }
        ++p;
    }
}

void rewrite_or_and_calls(ProgramState& s) {
    std::string& t = s.work_text;
    static const char* const kNames[] = {"@OR(", "@AND("};
    for (const char* call_name : kNames) {
        const std::string n = call_name;
        const char* joiner = n == "@OR(" ? "+" : "*";
        for (size_t at = t.find(n); at != std::string::npos; at = t.find(n)) {
            size_t open = at + n.size() - 1;
            std::vector<size_t> cuts{open};
            size_t end = scan_call(t, open, &cuts);
            cuts.push_back(end);
            if (cuts.size() > 11) raise_error(err::subscript_out_of_range, "argument positions");
            std::string out = "(";
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                if (k) out += joiner;
                out += "(" + piece(t, cuts[k] + 1, cuts[k + 1]) + ")";
            }
            out += ")";
            t.replace(at, (end < t.size() ? end + 1 : t.size()) - at, out);
            if (too_long(s)) return;
        }
    }
}

namespace {

struct TooLong {};

// Rewrites every @IF call of a text in one pass.  Repeating "replace the first call, search
// again from the start" gives the same text: each argument is balanced, so the calls inside
// an argument lie wholly inside it and rewrite the same in both of its copies.
std::string expand_if_calls(const std::string& t) {
    static const std::string n = "@IF(";
    std::string out;
    size_t pos = 0;
    for (size_t at = t.find(n); at != std::string::npos; at = t.find(n, at + 1)) {
        size_t open = at + 3;
        std::vector<size_t> commas;
        size_t end = scan_call(t, open, &commas);
        if (commas.size() < 2) continue;   // left for the scanner to refuse
        out.append(t, pos, at - pos);
        std::string c = expand_if_calls(piece(t, open + 1, commas.front()));
        std::string th = expand_if_calls(piece(t, commas.front() + 1, commas.back()));
        // The last part of an unclosed call may hold an unclosed call that the ")" written
        // after it will close: left for the next pass, which sees that ")".
        std::string el = piece(t, commas.back() + 1, end);
        if (end < t.size()) el = expand_if_calls(el);
        out += "((" + c + ")*(" + th + "))+(@NOT(" + c + ")*(" + el + "))";
        if (out.size() > kMaxRewrittenLength) throw TooLong{};
        pos = end < t.size() ? end + 1 : t.size();
        at = pos - 1;
        if (pos >= t.size()) break;
    }
    if (pos < t.size()) out.append(t, pos, std::string::npos);
    return out;
}

// The same for @MOD calls (last top-level comma divides the arguments).  An unclosed call
// stops the rewriting: it and every later call stay as written.
std::string expand_mod_calls(const std::string& t, bool& stopped) {
    static const std::string n = "@MOD(";
    std::string out;
    size_t pos = 0;
    for (size_t at = t.find(n); at != std::string::npos && !stopped; at = t.find(n, at + 1)) {
        size_t open = at + 4;
        std::vector<size_t> commas;
        size_t end = scan_call(t, open, &commas);
        if (end >= t.size()) {
            stopped = true;
            break;
        }
        if (commas.empty()) continue;   // left for the scanner to refuse
        out.append(t, pos, at - pos);
        std::string a = expand_mod_calls(piece(t, open + 1, commas.back()), stopped);
        std::string b = expand_mod_calls(piece(t, commas.back() + 1, end), stopped);
        out += "(" + a + "-(" + b + "*@INT(" + a + "/" + b + ")))";
        if (out.size() > kMaxRewrittenLength) throw TooLong{};
        pos = end + 1;
        at = end;
    }
    if (pos < t.size()) out.append(t, pos, std::string::npos);
    return out;
}

}  // namespace

void rewrite_if_calls(ProgramState& s) {
    if (s.work_text.find("@IF(") == std::string::npos) return;
    try {
        // A rewritten call can complete an "@IF" written just before it, and an unclosed call
        // can leave one for the next pass; go on until stable.  Each pass that changes the
        // text lengthens it, and the length is capped.
        for (;;) {
            std::string next = expand_if_calls(s.work_text);
            if (next == s.work_text) break;
            s.work_text = std::move(next);
        }
    } catch (const TooLong&) {
        s.rewrite_too_long = true;
    }
}

void rewrite_mod_calls(ProgramState& s) {
    if (s.work_text.find("@MOD(") == std::string::npos) return;
    try {
        // Until stable: each pass that changes the text lengthens it, and the length is capped.
        for (;;) {
            bool stopped = false;
            std::string next = expand_mod_calls(s.work_text, stopped);
            if (next == s.work_text || stopped) {
                s.work_text = std::move(next);
                break;
            }
            s.work_text = std::move(next);
        }
    } catch (const TooLong&) {
        s.rewrite_too_long = true;
    }
}

void rewrite_token_replacements(ProgramState& s) {
    std::string& t = s.work_text;
    replace_exponent(t, "E-", "/");
    replace_exponent(t, "E+", "*");
    if (too_long(s)) return;
    replace_repeatedly(t, "..", ":");
    replace_repeatedly(t, ">=", std::string(1, static_cast<char>(kGreaterEqual)));
    replace_repeatedly(t, "<=", std::string(1, static_cast<char>(kLessEqual)));
    replace_repeatedly(t, "<>", std::string(1, static_cast<char>(kNotEqual)));
    if (t.find('@') != std::string::npos) {
        for (const BuiltinFunction& f : builtin_functions()) {
            if (f.args != FunctionArgs::name_only) continue;
            const std::string n(f.name);
            if (t.find(n) != std::string::npos) replace_repeatedly(t, n, f.value_text(s));
        }
    }
    too_long(s);
}

void rewrite_signs(ProgramState& s) {
    std::string& t = s.work_text;
    static const std::string before = "+-*/^(";
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i + 1] == '-' && before.find(t[i]) != std::string::npos)
            t[i + 1] = static_cast<char>(kUnaryMinus);
}

void rewrite_sum_calls(ProgramState& s) {
    std::string& t = s.work_text;
    const std::string n = "@SUM(";
    for (size_t at = t.find(n); at != std::string::npos; at = t.find(n)) {
        std::string out = t.substr(0, at) + "(";
        size_t cut = at + n.size();
        int depth = 1;
        for (size_t i = cut; i < t.size(); ++i) {
            char c = t[i];
            if (c == ',' && depth == 1) {
                out += piece(t, cut, i) + "+";
                cut = i + 1;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) {
                    out += piece(t, cut, i) + ")" + t.substr(i + 1);
                    break;
                }
            }
        }
        t = std::move(out);
        if (too_long(s)) return;
    }
}

void rewrite_formula_text(ProgramState& s) {
    s.cell_body = s.work_text;
    s.rewrite_too_long = false;
    if (s.work_text.empty()) return;

    // Cached result for this cell, keyed on its exact source text and the other inputs.
    FormulaFields::RewriteCacheEntry* entry = nullptr;
    int16_t width = 0;
    if (s.eval_col >= 0 && s.eval_col < kSheetCols && s.eval_row >= 0 && s.eval_row < kSheetRows) {
        if (s.rewrite_cache.size() != static_cast<size_t>(kSheetCols) * kSheetRows)
            s.rewrite_cache.assign(static_cast<size_t>(kSheetCols) * kSheetRows, {});
        entry = &s.rewrite_cache[static_cast<size_t>(s.eval_row) * kSheetCols + s.eval_col];
        width = s.eval_col < static_cast<int>(s.column_width.size()) ? s.column_width[s.eval_col] : 0;
        if (entry->valid && entry->iter == s.iteration_count && entry->width == width &&
            entry->col == s.eval_col && entry->row == s.eval_row && entry->source == s.work_text) {
            s.work_text = entry->rewritten;
            return;
        }
    }

    bool has_at = s.work_text.find('@') != std::string::npos;
    if (has_at) {
        rewrite_or_and_calls(s);
        if (!s.rewrite_too_long) rewrite_if_calls(s);
        if (!s.rewrite_too_long) rewrite_mod_calls(s);
    }
    if (!s.rewrite_too_long) rewrite_token_replacements(s);
    if (!s.rewrite_too_long) {
        rewrite_signs(s);
        if (has_at) rewrite_sum_calls(s);
    }
    if (entry && !s.rewrite_too_long) {
        entry->source = s.cell_body;
        entry->rewritten = s.work_text;
        entry->col = s.eval_col;
        entry->row = s.eval_row;
        entry->iter = s.iteration_count;
        entry->width = width;
        entry->valid = true;
    }
}

}  // namespace qm
