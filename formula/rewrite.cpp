// Formula text rewriting: "#" inlining, then the typed syntax turned into the scanner's
// small core syntax by plain text replacement.
#include "formula/rewrite.h"

#include <cassert>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formula/evaluation.h"
#include "formula/reference.h"

namespace qm {

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

struct TooLong {};

// The first occurrence of what in t at or after from (npos when none).  A text of thousands of
// calls holds an "@" every few characters, where a search that tries each place of the first
// character is slow; for names of three characters or more in a long text memmem skips ahead
// instead.  A short text (every ordinary formula) is searched directly: memmem's set-up costs
// more than the search there.
constexpr size_t kShortText = 256;

size_t find_text(const std::string& t, std::string_view what, size_t from = 0) {
    if (what.size() < 3 || from > t.size() || t.size() - from < kShortText)
        return std::string_view(t).find(what, from);
    const void* hit = memmem(t.data() + from, t.size() - from, what.data(), what.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - t.data()) : std::string::npos;
}

// Whether name stands in t from at.
bool name_at(const std::string& t, size_t at, std::string_view name) {
    if (at + name.size() > t.size()) return false;
    for (size_t k = 0; k < name.size(); ++k)
        if (t[at + k] != name[k]) return false;
    return true;
}

constexpr size_t kNone = static_cast<size_t>(-1);

// The shape of the calls of one name in a text: for the "(" of such a call its closing ")"
// (the first ")" at which the depth counted from it falls below zero) and its top-level
// commas.  A pass that rewrites few calls reads each one on its own, from its "(" to its ")";
// once that has read as much as the text holds, one sweep finds every call of the name, so
// the work stays in proportion to the text.  Only the calls of the name are kept.
class CallShape {
public:
    // Starts on t, forgetting what was found before (the memory is kept for the next pass).
    void start(const std::string& t, const std::string& name) {
        if (t.size() >= kNoPos) throw TooLong{};
        text_ = &t;
        name_ = &name;
        swept_ = false;
        read_alone_ = 0;
        next_ = 0;
        calls_.clear();
        commas_.clear();
    }
    // The call whose "(" stands at open: that index, its top-level commas, then its ")" (the
    // text's length when the text ends first).
    void cuts(size_t open, std::vector<size_t>& out) {
        out.clear();
        out.push_back(open);
        if (!swept_ && read_alone(open, out)) return;
        if (!swept_) sweep();
        out.resize(1);
        // Calls are mostly asked for in text order: the one after the last asked is tried first.
        auto it = calls_.begin() + static_cast<std::ptrdiff_t>(next_);
        if (it == calls_.end() || it->open != open)
            it = std::lower_bound(calls_.begin(), calls_.end(), open,
                                  [](const Call& c, size_t at) { return c.open < at; });
        next_ = static_cast<size_t>(it - calls_.begin()) + 1;
        for (uint32_t k = it->first_comma; k != kNoPos; k = commas_[k].next) out.push_back(commas_[k].at);
        out.push_back(it->close == kNoPos ? text_->size() : it->close);
    }

private:
    static constexpr uint32_t kNoPos = static_cast<uint32_t>(-1);
    static constexpr std::array<bool, 256> kMarks = [] {
        std::array<bool, 256> a{};
        a['('] = a[')'] = a[','] = true;
        return a;
    }();
    struct Call {
        uint32_t open, close, first_comma, last_comma;   // commas as indexes in commas_
    };
    struct Comma {
        uint32_t at, next;   // next: the next top-level comma of the same call
    };

    // Reads the call at open on its own, adding its commas and ")" to out; false (out then
    // unfinished) when the calls read on their own would pass the text's length.
    bool read_alone(size_t open, std::vector<size_t>& out) {
        const char* const text = text_->data();
        const size_t size = text_->size();
        const size_t budget = size + 64, room = budget > read_alone_ ? budget - read_alone_ : 0;
        const size_t stop = std::min(size, open + 1 + room);
        size_t depth = 0, i = open + 1;
        for (; i < stop; ++i) {
            const char c = text[i];
            if (!kMarks[static_cast<unsigned char>(c)]) continue;
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (depth == 0) break;
                --depth;
            } else if (depth == 0) {
                out.push_back(i);
            }
        }
        read_alone_ += i - (open + 1);
        if (i == stop && stop < size) return false;
        out.push_back(i);
        return true;
    }

    // One sweep over the text: every call of the name, in the order of their "(".
    void sweep() {
        swept_ = true;
        open_.clear();   // for each "(" still open, its call's index in calls_ (kNoPos: no call)
        const std::string& name = *name_;
        const size_t n = name.size();   // name ends with its "("
        const char* const text = text_->data();
        const size_t size = text_->size();
        for (size_t i = 0; i < size; ++i) {
            const char c = text[i];
            if (!kMarks[static_cast<unsigned char>(c)]) continue;
            if (c == '(') {
                if (i + 1 >= n && std::memcmp(text + i + 1 - n, name.data(), n - 1) == 0) {
                    open_.push_back(static_cast<uint32_t>(calls_.size()));
                    calls_.push_back({static_cast<uint32_t>(i), kNoPos, kNoPos, kNoPos});
                } else {
                    open_.push_back(kNoPos);
                }
            } else if (c == ')' && !open_.empty()) {
                if (open_.back() != kNoPos) calls_[open_.back()].close = static_cast<uint32_t>(i);
                open_.pop_back();
            } else if (c == ',' && !open_.empty() && open_.back() != kNoPos) {
                Call& call = calls_[open_.back()];
                const uint32_t k = static_cast<uint32_t>(commas_.size());
                commas_.push_back({static_cast<uint32_t>(i), kNoPos});
                if (call.last_comma == kNoPos)
                    call.first_comma = k;
                else
                    commas_[call.last_comma].next = k;
                call.last_comma = k;
            }
        }
    }

    const std::string* text_ = nullptr;
    const std::string* name_ = nullptr;
    bool swept_ = false;
    size_t read_alone_ = 0;   // characters read by calls read on their own
    std::vector<Call> calls_;   // in the order of their "(" (after the sweep)
    std::vector<Comma> commas_;
    std::vector<uint32_t> open_;
    size_t next_ = 0;
};

// A piece of a call's replacement: a fixed text, a part of the source whose calls are
// rewritten in turn, or a part of the source copied as it stands.
struct Piece {
    enum Kind { fixed, rewritten, copied } kind;
    size_t from = 0, to = 0;
    const char* text = nullptr;
};
inline Piece fixed_text(const char* t) { return {Piece::fixed, 0, 0, t}; }
inline Piece part(size_t from, size_t to) { return {Piece::rewritten, from, to, nullptr}; }
inline Piece as_written(size_t from, size_t to) { return {Piece::copied, from, to, nullptr}; }

// What a call becomes: `skip` leaves it as text (the calls inside it are still rewritten);
// otherwise its pieces, then the text from `resume` on; `stop` copies everything after the
// call as written.
struct CallRewrite {
    bool skip = false;
    bool stop = false;
    std::vector<Piece> pieces;
    size_t resume = 0;
};

// One pass over t: every call of name (its "@" up to the "(") is handed to rewrite_call(at,
// cuts), calls inside the rewritten parts included; the rest is copied.  Replacing the first
// call and searching again from the start gives the same text for every call whose parts are
// balanced: a call inside a part lies wholly inside it and rewrites the same in each copy.
// Work and memory stay in proportion to the result, which is capped; the result goes to
// b.out, and b's memory serves the passes after this one.
struct PassBuffers {
    CallShape shape;
    std::vector<size_t> cuts;
    std::vector<Piece> todo;
    std::string out;
};

template <class RewriteCall>
void expand_calls(const std::string& t, const std::string& name, PassBuffers& b, RewriteCall&& rewrite_call) {
    CallShape& shape = b.shape;
    shape.start(t, name);
    std::vector<size_t>& cuts = b.cuts;
    std::string& out = b.out;
    out.clear();
    std::vector<Piece>& todo = b.todo;
    todo.assign(1, part(0, t.size()));
    bool stopped = false;
    while (!todo.empty()) {
        const Piece p = todo.back();
        todo.pop_back();
        if (p.kind == Piece::fixed) {
            out += p.text;
        } else if (p.kind == Piece::copied || stopped) {
            out.append(t, p.from, p.to - p.from);
        } else {
            size_t i = p.from;
            while (i < p.to) {
                const void* hit = std::memchr(t.data() + i, '@', p.to - i);
                const size_t at = hit ? static_cast<size_t>(static_cast<const char*>(hit) - t.data()) : p.to;
                if (at + name.size() > p.to || !name_at(t, at, name)) {
                    out.append(t, i, std::min(at + 1, p.to) - i);
                    i = std::min(at + 1, p.to);
                    continue;
                }
                out.append(t, i, at - i);
                shape.cuts(at + name.size() - 1, cuts);
                CallRewrite r = rewrite_call(at, cuts);
                if (r.skip) {
                    out += '@';
                    i = at + 1;
                    continue;
                }
                if (r.stop) {
                    stopped = true;
                    r.pieces.push_back(as_written(r.resume, p.to));
                } else if (r.resume < p.to) {
                    todo.push_back(part(r.resume, p.to));
                }
                for (auto it = r.pieces.rbegin(); it != r.pieces.rend(); ++it) todo.push_back(*it);
                break;
            }
        }
        if (out.size() > kMaxRewrittenLength) throw TooLong{};
    }
}

// Passes of one rewriting until the text no longer changes.  A rewritten call can complete a
// call name written just before it, and an unclosed call leaves its last part to the next pass,
// which sees the ")" written after it; the passes are bounded, and the text's length is checked
// before each one.
constexpr int kMaxPasses = 32;
constexpr size_t kKeptBufferBytes = 64 * 1024;

template <class Pass>
void repeat_pass(Evaluation& e, const std::string& name, Pass&& pass) {
    std::string& text = e.text;
    if (find_text(text, name) == std::string::npos) return;
    // Every rewriting reuses one set of buffers (the program rewrites one formula at a time);
    // what a text near the length bound made them hold is given back afterwards.
    static thread_local PassBuffers b;
    struct GiveBackLarge {
        PassBuffers& b;
        ~GiveBackLarge() {
            if (b.out.capacity() > kKeptBufferBytes) b = PassBuffers();
        }
    } give_back{b};
    try {
        for (int n = 0;; ++n) {
            if (n == kMaxPasses || text.size() > kMaxRewrittenLength) throw TooLong{};
            bool last = false;
            pass(text, b, last);
            const bool same = b.out == text;
            text.swap(b.out);   // the text before this pass keeps its memory for the next
            if (same || last || find_text(text, name) == std::string::npos) return;
        }
    } catch (const TooLong&) {
        e.rewrite_too_long = true;
    }
}

bool too_long(Evaluation& e) {
    if (e.text.size() > kMaxRewrittenLength) e.rewrite_too_long = true;
    return e.rewrite_too_long;
}

// Replaces every occurrence of what, left to right.  No replacement text of the table can form
// a new occurrence with its neighbours, so this is the same as searching again from the start
// after each change.
void replace_all(std::string& t, const std::string& what, const std::string& with) {
    size_t pos = find_text(t, what);
    if (pos == std::string::npos) return;
    std::string out;
    size_t from = 0;
    for (; pos != std::string::npos; pos = find_text(t, what, from)) {
        out.append(t, from, pos - from);
        out += with;
        from = pos + what.size();
    }
    out.append(t, from, std::string::npos);
    t = std::move(out);
}

// mark + the next two characters become op + "(10^" + those two + ")".  Those two characters
// are read again after the replacement (they may form the mark themselves), as a search from
// the start would.
void replace_exponent(std::string& t, const std::string& mark, const std::string& op) {
    if (find_text(t, mark) == std::string::npos) return;
    std::string rest(t.rbegin(), t.rend());   // unread characters, the next one last
    std::string out;
    const std::string head = op + "(10^";
    while (!rest.empty()) {
        const size_t n = rest.size();
        if (n >= 2 && rest[n - 1] == mark[0] && rest[n - 2] == mark[1]) {
            rest.resize(n - 2);
            std::string digits;
            for (int k = 0; k < 2 && !rest.empty(); ++k) {
                digits += rest.back();
                rest.pop_back();
            }
            out += head;
            rest += ')';
            rest.append(digits.rbegin(), digits.rend());
        } else {
            out += rest.back();
            rest.pop_back();
        }
    }
    t = std::move(out);
}

// Inlines the "#" references of s.work_text: the text read so far, and the text still to read
// as a stack of pieces (an inserted formula's unread part on top of the rest); every character
// is read once.
class HashInliner {
public:
    explicit HashInliner(Evaluation& e) : e_(e), unread_{{e.s.work_text, 0}}, unread_size_(e.s.work_text.size()) {}

    // The text with its references inlined.
    std::string run() {
        while (!unread_.empty()) {
            Unread& u = unread_.back();
            if (u.pos == u.text.size()) {
                unread_.pop_back();
                continue;
            }
            const char c = u.text[u.pos++];
            --unread_size_;
            if (start_ != kNone && c == '#') {
                if (!inline_reference()) {
                    // Too many or too long: the rest stays as written, for the scanner to refuse.
                    out_ += c;
                    for (auto it = unread_.rbegin(); it != unread_.rend(); ++it) out_.append(it->text, it->pos);
                    break;
                }
                continue;
            }
            out_ += c;
            if (is_upper(c)) {
                if (out_.size() == 1 || !is_upper(out_[out_.size() - 2])) start_ = out_.size() - 1;
            } else if (!(c >= '0' && c <= '9')) {
                start_ = kNone;
            }
        }
        return std::move(out_);
    }

private:
    struct Unread {
        std::string text;
        size_t pos;
    };

    // The text of the cell named by the open reference (read as the reference parser reads
    // names; the evaluated cell is kept).
    const std::string& named_cell() {
        ProgramState& s = e_.s;
        const int16_t keep_col = s.eval_col, keep_row = s.eval_row;
        s.cell_body = out_.substr(start_);
        s.loop_i = 1;
        s.scan_char = s.cell_body.substr(0, 1);
        decode_reference(s);
        const int16_t col = s.eval_col, row = s.eval_row;
        s.eval_col = keep_col;
        s.eval_row = keep_row;
        return s.text_at(col, row);
    }
    // Puts the named cell's formula, in brackets, in place of the open reference and its "#";
    // false when the inlinings would be too many or the text too long.
    bool inline_reference() {
        const size_t ref_len = out_.size() - start_;
        const std::string& cell = named_cell();
        const size_t body = cell.size() > 3 ? cell.size() - 3 : 0;
        if (e_.hash_inlinings >= kMaxHashInlinings || out_.size() + 1 + unread_size_ > kMaxRewrittenLength ||
            inserted_size_ + body > kMaxInlinedLength)
            return false;
        ++e_.hash_inlinings;
        inserted_size_ += body;
        const std::string inserted = "(" + mid(cell, 4) + ")";
        // The scan goes on after the inserted text when it is shorter than what it replaced,
        // else inside it, after the position where the "#" stood.
        const size_t skip = std::min(ref_len + 1, inserted.size());
        out_.resize(start_);
        out_.append(inserted, 0, skip);
        if (skip < inserted.size()) {
            unread_.push_back({inserted, skip});
            unread_size_ += inserted.size() - skip;
        }
        start_ = kNone;
        return true;
    }

    Evaluation& e_;
    std::vector<Unread> unread_;
    size_t unread_size_, inserted_size_ = 0;
    std::string out_;
    size_t start_ = kNone;   // index in out_ where the open reference starts
};

void rewrite_or_and_calls(Evaluation& e) {
    for (const char* call_name : {"@OR(", "@AND("}) {
        const char* joiner = call_name[1] == 'O' ? ")+(" : ")*(";
        repeat_pass(e, call_name, [&](const std::string& t, PassBuffers& b, bool&) {
            expand_calls(t, call_name, b, [&](size_t, const std::vector<size_t>& cuts) {
                if (cuts.size() > 11) raise_error(err::subscript_out_of_range, "argument positions");
                const bool closed = cuts.back() < t.size();
                CallRewrite r;
                r.pieces.push_back(fixed_text("(("));
                for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                    if (k) r.pieces.push_back(fixed_text(joiner));
                    // The last part of an unclosed call waits for the next pass.
                    const bool last = k + 2 == cuts.size();
                    r.pieces.push_back(last && !closed ? as_written(cuts[k] + 1, cuts[k + 1])
                                                       : part(cuts[k] + 1, cuts[k + 1]));
                }
                r.pieces.push_back(fixed_text("))"));
                r.resume = closed ? cuts.back() + 1 : t.size();
                return r;
            });
        });
        if (e.rewrite_too_long) return;
    }
}

void rewrite_if_calls(Evaluation& e) {
    repeat_pass(e, "@IF(", [&](const std::string& t, PassBuffers& b, bool&) {
        expand_calls(t, "@IF(", b, [&](size_t, const std::vector<size_t>& cuts) {
            CallRewrite r;
            if (cuts.size() < 4) {   // fewer than two commas: left for the scanner to refuse
                r.skip = true;
                return r;
            }
            const size_t open = cuts.front(), first = cuts[1], last = cuts[cuts.size() - 2],
                         end = cuts.back();
            const bool closed = end < t.size();
            r.pieces = {fixed_text("(("), part(open + 1, first), fixed_text(")*("),
                        part(first + 1, last), fixed_text("))+(@NOT("), part(open + 1, first),
                        fixed_text(")*("),
                        // The last part of an unclosed call may hold an unclosed call that the
                        // ")" written after it will close: left for the next pass.
                        closed ? part(last + 1, end) : as_written(last + 1, end), fixed_text("))")};
            r.resume = closed ? end + 1 : t.size();
            return r;
        });
    });
}

void rewrite_mod_calls(Evaluation& e) {
    repeat_pass(e, "@MOD(", [&](const std::string& t, PassBuffers& b, bool& last_pass) {
        expand_calls(t, "@MOD(", b, [&](size_t at, const std::vector<size_t>& cuts) {
            CallRewrite r;
            const size_t open = cuts.front(), end = cuts.back();
            if (end >= t.size()) {
                // An unclosed call: it and everything after it stay as written.
                r.stop = true;
                r.resume = at;
                last_pass = true;
                return r;
            }
            if (cuts.size() < 3) {   // no comma: left for the scanner to refuse
                r.skip = true;
                return r;
            }
            const size_t comma = cuts[cuts.size() - 2];
            const Piece a = part(open + 1, comma), b = part(comma + 1, end);
            r.pieces = {fixed_text("("), a, fixed_text("-("), b, fixed_text("*@INT("), a,
                        fixed_text("/"), b, fixed_text(")))")};
            r.resume = end + 1;
            return r;
        });
    });
}

void rewrite_token_replacements(Evaluation& e) {
    std::string& t = e.text;
    replace_exponent(t, "E-", "/");
    if (too_long(e)) return;
    replace_exponent(t, "E+", "*");
    if (too_long(e)) return;
    replace_all(t, "..", ":");
    replace_all(t, ">=", std::string(1, static_cast<char>(kGreaterEqual)));
    replace_all(t, "<=", std::string(1, static_cast<char>(kLessEqual)));
    replace_all(t, "<>", std::string(1, static_cast<char>(kNotEqual)));
    if (t.find('@') != std::string::npos) {
        // Which names stand in the text, read at each "@" once.  A name's value is a number,
        // which holds no "@" and cannot complete another name, so a name absent now stays
        // absent after the replacements before it.
        static const std::vector<const BuiltinFunction*> names = [] {
            std::vector<const BuiltinFunction*> v;
            for (const BuiltinFunction& f : builtin_functions())
                if (f.args == FunctionArgs::name_only) v.push_back(&f);
            assert(v.size() <= 64);   // one bit each below
            return v;
        }();
        uint64_t present = 0;
        for (size_t at = t.find('@'); at != std::string::npos; at = t.find('@', at + 1))
            for (size_t i = 0; i < names.size(); ++i)
                if (name_at(t, at, names[i]->name)) present |= uint64_t{1} << i;
        for (size_t i = 0; i < names.size(); ++i)
            if (present >> i & 1) {
                if (names[i]->marks & kReadsCell) e.rewrite_read_cell = true;
                replace_all(t, std::string(names[i]->name), names[i]->value_text(e.s));
            }
    }
    too_long(e);
}

void rewrite_signs(Evaluation& e) {
    std::string& t = e.text;
    static const std::string before = "+-*/^(";
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i + 1] == '-' && before.find(t[i]) != std::string::npos)
            t[i + 1] = static_cast<char>(kUnaryMinus);
}

void rewrite_sum_calls(Evaluation& e) {
    repeat_pass(e, "@SUM(", [&](const std::string& t, PassBuffers& b, bool&) {
        expand_calls(t, "@SUM(", b, [&](size_t, const std::vector<size_t>& cuts) {
            // The arguments joined by "+" in parentheses; an unclosed call loses its last
            // argument and everything after it.
            const bool closed = cuts.back() < t.size();
            CallRewrite r;
            r.pieces.push_back(fixed_text("("));
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                const bool last = k + 2 == cuts.size();
                if (last && !closed) break;
                r.pieces.push_back(part(cuts[k] + 1, cuts[k + 1]));
                r.pieces.push_back(fixed_text(last ? ")" : "+"));
            }
            r.resume = closed ? cuts.back() + 1 : t.size();
            return r;
        });
    });
}

// The cache entry of the evaluated cell, nullptr outside the sheet.
RewriteCacheEntry* cache_entry(Evaluation& e) {
    const ProgramState& s = e.s;
    if (!evaluating_sheet_cell(s)) return nullptr;
    return &per_cell(e.m.rewrite_cache, static_cast<size_t>(ProgramState::cell_index(s.eval_col, s.eval_row)));
}

// Whether the entry holds the rewritten text of the source with the rewriting's other inputs.
bool entry_holds(const RewriteCacheEntry& entry, const ProgramState& s, int16_t width) {
    return entry.valid && entry.iter == s.iteration_count && entry.width == width && entry.col == s.eval_col &&
           entry.row == s.eval_row && entry.source == s.work_text;
}

// The rewriting of e.text, each step on a text within the length bound.
void rewrite_steps(Evaluation& e) {
    const bool has_at = e.text.find('@') != std::string::npos;
    if (has_at) {
        if (!too_long(e)) rewrite_or_and_calls(e);
        if (!too_long(e)) rewrite_if_calls(e);
        if (!too_long(e)) rewrite_mod_calls(e);
    }
    if (!too_long(e)) rewrite_token_replacements(e);
    if (!e.rewrite_too_long) {
        rewrite_signs(e);
        if (has_at) rewrite_sum_calls(e);
    }
    too_long(e);
}

}  // namespace

void inline_hash_references(Evaluation& e) {
    if (!holds_byte(e.s.work_text, '#')) return;
    e.s.work_text = HashInliner(e).run();
}

void rewrite_formula_text(Evaluation& e, bool cached) {
    const ProgramState& s = e.s;
    e.rewrite_too_long = false;
    e.rewrite_read_cell = false;
    if (s.work_text.empty()) {
        e.text.clear();
        return;
    }
    // Cached result for this cell, keyed on its exact source text and the other inputs.
    RewriteCacheEntry* const entry = cached ? cache_entry(e) : nullptr;
    const int16_t width = entry ? s.width_or_zero(s.eval_col) : 0;
    if (entry && entry_holds(*entry, s, width)) {
        e.text = entry->rewritten;
        e.rewrite_too_long = entry->too_long;
        e.rewrite_read_cell = true;   // not known: the text is this cell's own
        return;
    }
    e.text = s.work_text;
    rewrite_steps(e);
    // A long text is rewritten anew each time; what the entry held goes.
    if (entry && (s.work_text.size() > kMaxKeptFormulaLength ||
                  (!e.rewrite_too_long && e.text.size() > kMaxKeptFormulaLength))) {
        *entry = RewriteCacheEntry();
    } else if (entry) {
        entry->source = s.work_text;
        entry->rewritten = e.rewrite_too_long ? std::string() : e.text;
        entry->too_long = e.rewrite_too_long;
        entry->col = s.eval_col;
        entry->row = s.eval_row;
        entry->iter = s.iteration_count;
        entry->width = width;
        entry->valid = true;
    }
}

}  // namespace qm
