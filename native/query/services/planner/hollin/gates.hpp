// The characters a scan's patterns cannot match without: a text that lacks
// them is turned away before any pattern runs. The test probe holds each of
// these against matches generated from the patterns it guards.
#pragma once

#include "rt/all.hpp"

namespace harbex::hollin::gate {

using rt::u32view;

inline bool has_char(u32view text, char32_t c) { return text.find(c) != u32view::npos; }

// Every colloquial wording asks 多少 or 几.
inline bool colloquial(u32view text) { return has_char(text, U'多') || has_char(text, U'几'); }

// What each row of the colloquial table needs besides that, by row: a
// price wording names 钱 or 金额; a piece count one of the measure words; an
// order count 单; an advertising cost 广告, 推广 or 投放. has(c) tells
// whether the text may hold c (it must not answer false for a character the
// text holds). A row this does not know is not gated.
template <class Has>
bool colloquial_row_may_match(size_t row, Has has) {
    switch (row) {
        case 0:
            return has(U'多') && (has(U'钱') || has(U'额'));
        case 1:
            if (!has(U'多')) return false;
            for (char32_t c : u32view(U"个件台只套双盒箱支张"))
                if (has(c)) return true;
            return false;
        case 2:
            return has(U'单') && (has(U'多') || has(U'几'));
        case 3:
            return has(U'多') && (has(U'广') || has(U'放'));
        default:
            return true;
    }
}

// The first 多少 of text at or after from, or npos.
inline size_t how_many_at(u32view text, size_t from = 0) {
    for (size_t i = from; i + 1 < text.size(); ++i)
        if (text[i] == U'多' && text[i + 1] == U'少') return i;
    return u32view::npos;
}

// What each row needs in the text itself, beyond its characters: 多少
// (or 几单), with 钱 or 金额; a measure word right after 多少; 多少 or
// 几单; 多少 and an advertising word. how_many: how_many_at(text).
inline bool colloquial_row_text(size_t row, u32view text, size_t how_many) {
    const bool found = how_many != u32view::npos;
    switch (row) {
        case 0:
            return found && (has_char(text, U'钱') || rt::contains(text, U"金额"));
        case 1:
            for (size_t i = how_many; i != u32view::npos; i = how_many_at(text, i + 1))
                if (i + 2 < text.size() && u32view(U"个件台只套双盒箱支张").find(text[i + 2]) != u32view::npos)
                    return true;
            return false;
        case 2:
            return found || rt::contains(text, U"几单");
        case 3:
            return found && (rt::contains(text, U"广告") || rt::contains(text, U"投放") || rt::contains(text, U"推广"));
        default:
            return true;
    }
}

inline bool colloquial_row(size_t row, u32view text) {
    return colloquial_row_may_match(row, [text](char32_t c) { return has_char(text, c); }) &&
           colloquial_row_text(row, text, how_many_at(text));
}

// Every broad wording holds 卖, or 销售 and the first character of one of
// the words that may follow it.
// Every broad wording is 卖 right before 得, 的, white space or the first
// character of a word that may follow it, or 销售 and white space before
// the first character of one of the words that may follow it.
inline bool broad_sales(u32view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == U'卖') {
            switch (text[i + 1]) {
                case U'得': case U'的': case U'最': case U'好': case U'怎': case U'如':
                    return true;
                default:
                    if (rt::is_space(text[i + 1])) return true;
            }
        } else if (text[i] == U'销' && text[i + 1] == U'售') {
            size_t j = i + 2;
            while (j < text.size() && rt::is_space(text[j])) ++j;
            if (j == text.size()) continue;
            switch (text[j]) {
                case U'情': case U'表': case U'业': case U'概': case U'趋': case U'走': case U'怎': case U'如':
                case U'好': case U'数':
                    return true;
                default:
                    break;
            }
        }
    }
    return false;
}

// Every noun and every context wording holds 销售.
inline bool sales_person_context(u32view text) { return rt::contains(text, U"销售"); }

}  // namespace harbex::hollin::gate
