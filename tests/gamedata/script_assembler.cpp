/*
 * Translates a line-based text language into script lines and, through the record stream builder,
 * into a byte stream. Assemble walks the source once: text lines are converted and masked
 * directly, while other lines are split into tokens whose operands or raw items are appended as
 * encoded bytes. Line labels are collected on the way and patched in after the last line, so a
 * jump may name a later label. Block labels come from a counter and a stack instead. Mistakes are
 * thrown as ScriptAssemblyError.
 */
#include "gamedata/script_assembler.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "archive/format_constants.h"
#include "executive/opcode_table.h"
#include "platform/cp932.h"
#include "windows/text_record.h"

namespace {

// The text keeps its quote marks and backslashes, which lets later steps tell "5" from 5;
// QuotedBody and ResolveQuoted take them off.
struct Token {
    std::string text;
    bool quoted = false;  // a "..." string, escapes resolved, still UTF-8 with raw bytes
};

[[noreturn]] void Fail(size_t line, const std::string& what) {
    throw ScriptAssemblyError("script line " + std::to_string(line) + ": " + what);
}

// A quoted string's content: UTF-8 text converted to CP932, escapes kept as raw bytes.
// With `line_breaks`, \n is a line-break pair (text records); otherwise the byte 0x0A.
std::string ResolveQuoted(const std::string& src, size_t line, bool line_breaks) {
    // `pending` gathers UTF-8 until a raw byte or line break is due. It is converted first, which
    // keeps the order and keeps bytes such as \x82 out of the UTF-8 conversion.
    std::string out, pending;
    auto flush = [&] {
        out += Utf8ToCp932(pending);
        pending.clear();
    };
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c != '\\') {
            pending += c;
            continue;
        }
        if (++i >= src.size()) Fail(line, "a string ends with a backslash");
        char e = src[i];
        if (e == 'n') {
            flush();
            out += line_breaks ? LineBreakPair() : std::string("\n");
        } else if (e == 'x') {
            std::string hex = src.substr(i + 1, 2);
            if (hex.size() != 2 || !std::isxdigit(uint8_t(hex[0])) || !std::isxdigit(uint8_t(hex[1])))
                Fail(line, "bad \\x escape");
            flush();
            out += char(std::strtol(hex.c_str(), nullptr, 16));
            i += 2;
        } else {
            pending += e;  // \" and \\ and anything else as itself
        }
    }
    flush();
    return out;
}

// A text record is read in two-byte pairs: a one-byte character (an ASCII blank, say) in
// front of a two-byte one would put every later character out of step with the pairs and
// type it as garbage. Ruby blocks keep the step (their counts come in with their pairs).
void CheckTextPairs(const std::string& plain, size_t line) {
    auto lead = [](uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    // Offsets decide the result: one ASCII letter before a two-byte character puts its lead byte
    // at offset 1 and fails, while two letters put it at offset 2 and pass.
    size_t i = 0;
    while (i < plain.size()) {
        const uint8_t b = uint8_t(plain[i]);
        // A ruby block is skipped whole. With counts 2 and 1 it takes 2 + (1 + 4) + (1 + 2) = 10
        // bytes; the two count bytes together keep the length even.
        if (i % 2 == 0 && b == 0xFF && i + 1 < plain.size() && uint8_t(plain[i + 1]) == 0xFF) {
            i += 2;
            if (i < plain.size()) i += 1 + 2 * size_t(uint8_t(plain[i]));  // ruby count and pairs
            if (i < plain.size()) i += 1 + 2 * size_t(uint8_t(plain[i]));  // base count and pairs
            continue;
        }
        if (lead(b) && i + 1 < plain.size()) {
            if (i % 2 != 0)
                Fail(line, "a two-byte character at an odd offset of a text line (a one-byte character before it "
                           "puts the text out of step with its pairs)");
            i += 2;
        } else {
            ++i;
        }
    }
}

std::vector<Token> Tokenize(std::string_view src, size_t line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < src.size()) {
        if (std::isspace(uint8_t(src[i]))) {
            ++i;
            continue;
        }
        Token t;
        // A token runs to the next blank; a '"' inside it opens a quoted part that may hold
        // blanks (S:"a b" is one token).
        while (i < src.size() && !std::isspace(uint8_t(src[i]))) {
            if (src[i] == '"') {
                ++i;
                std::string body;
                while (i < src.size() && src[i] != '"') {
                    // Copies a backslash together with the character after it, so \" does not
                    // close the string.
                    if (src[i] == '\\' && i + 1 < src.size()) body += src[i++];
                    body += src[i++];
                }
                if (i >= src.size()) Fail(line, "unterminated string");
                ++i;
                t.text += '"' + body + '"';
                t.quoted = true;
            } else if (src[i] == '\'') {
                // Single quotes also protect blanks, so ' ' is one token, but they leave `quoted`
                // unset and their content has no escapes.
                ++i;
                std::string body;
                while (i < src.size() && src[i] != '\'') body += src[i++];
                if (i >= src.size()) Fail(line, "unterminated quote");
                ++i;
                t.text += '\'' + body + '\'';
            } else {
                t.text += src[i++];
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Returns false instead of throwing, because operand() tries other readings after it. The whole
// string must be used up: "12a" is not a number.
bool ParseInt(const std::string& s, int64_t& v) {
    if (s.empty()) return false;
    const char* p = s.c_str();
    char* end = nullptr;
    bool neg = *p == '-';
    const char* digits = neg ? p + 1 : p;
    if (!*digits) return false;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        v = int64_t(std::strtoull(digits + 2, &end, 16));
        if (end == digits + 2) return false;
    } else {
        if (!std::isdigit(uint8_t(digits[0]))) return false;
        v = int64_t(std::strtoull(digits, &end, 10));
    }
    if (*end) return false;
    if (neg) v = -v;
    // Admits the signed and the unsigned 32-bit range, so 0xFFFFFFFF passes and is stored as the
    // same bits as -1.
    return v >= INT32_MIN && v <= int64_t(UINT32_MAX);
}

int32_t ParseIntOrFail(const std::string& s, size_t line) {
    int64_t v = 0;
    if (!ParseInt(s, v)) Fail(line, "not a number: " + s);
    return int32_t(uint32_t(uint64_t(v)));
}

// The unquoted content of "..." as a token holds it.
std::string QuotedBody(const std::string& token) {
    size_t a = token.find('"');
    // Searches from the end because the body may itself hold an escaped quote. The token must
    // contain a quoted part.
    size_t b = token.rfind('"');
    return token.substr(a + 1, b - a - 1);
}

// Two-character forms map to a single character, so "<=" becomes '[' (91). The result 0 means no
// operator and lets operand() go on to its next test.
int32_t CompareOperator(const std::string& s) {
    if (s == "<" || s == ">" || s == "=" || s == "!" || s == "[" || s == "]") return s[0];
    if (s == "==") return '=';
    if (s == "!=") return '!';
    if (s == "<=") return '[';
    if (s == ">=") return ']';
    return 0;
}

// A script line under assembly; label operands are resolved after the last line.
struct Pending {
    std::string bytes;
    int text_key = 0;
    size_t source_line = 0;
    // Offsets of label operands' int32 fields, with the label names.
    std::vector<std::pair<size_t, std::string>> label_refs;
};

}  // namespace

std::string ScriptAssembler::Number(int32_t v) { return "N" + Int32Bytes(v); }
std::string ScriptAssembler::Variable(int32_t index) { return "A" + Int32Bytes(index); }
std::string ScriptAssembler::Header(int32_t opcode) { return "M#" + Number(opcode); }

std::string ScriptAssembler::String(std::string_view sjis) {
    if (sjis.size() > 255) throw ScriptAssemblyError("a string operand holds at most 255 bytes");
    // The length is also the XOR key, which is why it must fit in one byte. "ab" has key 2 and
    // becomes 'S', 02 00 00 00, 63 60.
    uint8_t k = uint8_t(sjis.size());
    std::string out = "S" + Int32Bytes(k);
    for (char c : sjis) out += char(uint8_t(c) ^ k);
    return out;
}

std::vector<ScriptLine> ScriptAssembler::Assemble(std::string_view source) const {
    std::vector<Pending> lines;
    std::map<std::string, int32_t> labels;
    std::vector<int32_t> open_blocks;
    int32_t next_block_label = 1000;

    // Appends one encoded operand to the line. The tests run in order and the first match wins; a
    // token that matches none is an error.
    auto operand = [&](Pending& out, const Token& t, size_t n) {
        const std::string& s = t.text;
        int64_t v = 0;
        if (t.quoted && s.front() == '"') {
            out.bytes += String(ResolveQuoted(QuotedBody(s), n, false));
        } else if (ParseInt(s, v)) {
            out.bytes += Number(int32_t(uint32_t(uint64_t(v))));
        } else if (int32_t op = CompareOperator(s)) {
            out.bytes += Number(op);
        } else if (s.size() >= 2 && s[0] == '@') {
            out.bytes += "N";
            // Records the offset just after the 'N', where four zero bytes hold the place. In
            // "op:38 @loop" the header takes 7 bytes, so the field starts at offset 8.
            out.label_refs.emplace_back(out.bytes.size(), s.substr(1));
            out.bytes += Int32Bytes(0);
        } else if (s.size() >= 2 && s[0] == '$') {
            char store = s[1];
            // "$12" has no store letter, so the digits start right after the '$'; in "$g12" they
            // start one character later.
            std::string rest = std::isdigit(uint8_t(store)) || store == '-' ? s.substr(1) : s.substr(2);
            int32_t k = ParseIntOrFail(rest, n);
            int32_t index = k;
            // With the constructor's defaults of 100 and 50, $G3 gives 103, $L1 gives 151 and $F5
            // gives -5. A plain number keeps its own value.
            switch (store) {
                case 'g': index = Game(k); break;
                case 'G': index = Global(k); break;
                case 'L': index = Local(k); break;
                case 'F': index = Flag(k); break;
                default:
                    if (!std::isdigit(uint8_t(store)) && store != '-') Fail(n, "unknown store in " + s);
            }
            out.bytes += Variable(index);
        } else if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') {
            out.bytes += Number(uint8_t(s[1]));
        } else {
            Fail(n, "unknown operand: " + s);
        }
    };

    auto raw_item = [&](Pending& out, const Token& t, size_t n) {
        const std::string& s = t.text;
        // Tested first, so an unquoted ab is the single byte 0xAB, while 'ab' in quotes is two
        // bytes.
        if (s.size() == 2 && std::isxdigit(uint8_t(s[0])) && std::isxdigit(uint8_t(s[1]))) {
            out.bytes += char(std::strtol(s.c_str(), nullptr, 16));
        } else if (s.rfind("i32:", 0) == 0) {
            out.bytes += Int32Bytes(ParseIntOrFail(s.substr(4), n));
        } else if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') {
            out.bytes += s.substr(1, s.size() - 2);
        } else if (t.quoted && s.front() == '"') {
            out.bytes += ResolveQuoted(QuotedBody(s), n, false);
        } else if (s.rfind("N:", 0) == 0) {
            out.bytes += Number(ParseIntOrFail(s.substr(2), n));
        } else if (s.rfind("A:", 0) == 0) {
            out.bytes += Variable(ParseIntOrFail(s.substr(2), n));
        } else if (s.rfind("S:", 0) == 0 && t.quoted) {
            std::string text = ResolveQuoted(QuotedBody(s), n, false);
            size_t colon = s.find(':', 2);
            // Only a colon before the opening quote marks a length, so S:"a:b" is an ordinary
            // string. S:300:"ab" writes length 300, masks with 300 & 0xFF = 44 and still stores
            // two bytes.
            if (colon != std::string::npos && colon < s.find('"')) {
                // S:len:"text": the length field as given, the text masked with its low byte.
                int32_t len = ParseIntOrFail(s.substr(2, colon - 2), n);
                uint8_t k = uint8_t(len);
                out.bytes += "S" + Int32Bytes(len);
                for (char c : text) out.bytes += char(uint8_t(c) ^ k);
            } else {
                out.bytes += String(text);
            }
        } else if (s.rfind("fill:", 0) == 0) {
            size_t colon = s.find(':', 5);
            if (colon == std::string::npos) Fail(n, "fill:count:HH");
            int32_t count = ParseIntOrFail(s.substr(5, colon - 5), n);
            int32_t byte = int32_t(std::strtol(s.substr(colon + 1).c_str(), nullptr, 16));
            if (count < 0 || count > 1 << 20) Fail(n, "bad fill count");
            out.bytes.append(size_t(count), char(byte));
        } else {
            Fail(n, "unknown raw item: " + s);
        }
    };

    size_t n = 0;
    size_t pos = 0;
    // The `<=` admits a last pass at the end of the source; after a final newline that is an empty
    // line, which is skipped. Blank and comment lines still count in `n`, so errors name the true
    // source line.
    while (pos <= source.size()) {
        size_t eol = source.find('\n', pos);
        if (eol == std::string_view::npos) eol = source.size();
        std::string_view src = source.substr(pos, eol - pos);
        pos = eol + 1;
        ++n;
        // Trim.
        while (!src.empty() && std::isspace(uint8_t(src.front()))) src.remove_prefix(1);
        while (!src.empty() && std::isspace(uint8_t(src.back()))) src.remove_suffix(1);
        if (src.empty() || src[0] == '#') continue;

        Pending out;
        out.source_line = n;
        // Handled before Tokenize, so quotes and blanks belong to the text. One blank after the
        // '>' is dropped and further ones are kept, but blanks at the line's end were trimmed
        // above.
        if (src[0] == '>') {
            std::string_view text = src.substr(1);
            if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
            std::string plain = ResolveQuoted(std::string(text), n, true);
            CheckTextPairs(plain, n);
            out.bytes = "S" + MaskRecordText(plain, kDefaultTextKey);
            out.text_key = kDefaultTextKey;
            lines.push_back(std::move(out));
            continue;
        }
        std::vector<Token> tokens = Tokenize(src, n);
        const std::string& head = tokens[0].text;
        if (tokens.size() == 1 && head.size() > 1 && head.back() == ':' && !tokens[0].quoted) {
            std::string name = head.substr(0, head.size() - 1);
            if (labels.count(name)) Fail(n, "label defined twice: " + name);
            // Only lines that give output are counted, so this is the index of the next one. A
            // label after the last line gets the line count, one past the end.
            labels[name] = int32_t(lines.size());
            continue;
        }
        if (head == "text") {
            uint8_t key = kDefaultTextKey;
            size_t i = 1;
            if (i < tokens.size() && tokens[i].text.rfind("key=", 0) == 0)
                key = uint8_t(ParseIntOrFail(tokens[i++].text.substr(4), n));
            // Exactly one string must follow the optional key. The count is checked first, so
            // tokens[i] is read only when it exists.
            if (i + 1 != tokens.size() || !tokens[i].quoted) Fail(n, "text [key=K] \"...\"");
            std::string plain = ResolveQuoted(QuotedBody(tokens[i].text), n, true);
            CheckTextPairs(plain, n);
            out.bytes = "S" + MaskRecordText(plain, key);
            out.text_key = key;
        } else if (head == "raw") {
            for (size_t i = 1; i < tokens.size(); ++i) raw_item(out, tokens[i], n);
            if (out.bytes.empty()) Fail(n, "an empty raw line gives no script line");
        } else if (head == "slot") {
            out.bytes = "M$";
            for (size_t i = 1; i < tokens.size(); ++i) operand(out, tokens[i], n);
        } else if (head == "if" || head == "ifx") {
            // Each `if` takes a new number, so nested and successive blocks differ. The label is
            // appended after the operands, as the line's last item.
            int32_t label = next_block_label++;
            open_blocks.push_back(label);
            out.bytes = Header(head == "if" ? 8 : 139);
            for (size_t i = 1; i < tokens.size(); ++i) operand(out, tokens[i], n);
            out.bytes += Number(label);
        } else if (head == "else" || head == "end") {
            if (open_blocks.empty()) Fail(n, head + " without if");
            int32_t label = open_blocks.back();
            // `else` leaves the label on the stack for the `end` that follows. With blocks 1000
            // and 1001 nested, the first `end` writes 1001 and the second 1000.
            if (head == "end") open_blocks.pop_back();
            out.bytes = Header(head == "else" ? 9 : 10) + Number(label);
        } else {
            int32_t code = kNoOpcode;
            // The op: form takes the number without a name lookup, so opcodes can be written by
            // number alone.
            if (head.rfind("op:", 0) == 0) {
                code = ParseIntOrFail(head.substr(3), n);
            } else {
                code = OpcodeByName(head);
            }
            if (code == kNoOpcode) Fail(n, "unknown instruction: " + head);
            out.bytes = Header(code);
            for (size_t i = 1; i < tokens.size(); ++i) operand(out, tokens[i], n);
        }
        lines.push_back(std::move(out));
    }
    if (!open_blocks.empty()) Fail(n, "if without end");

    std::vector<ScriptLine> result;
    for (Pending& p : lines) {
        for (auto& [offset, name] : p.label_refs) {
            auto it = labels.find(name);
            if (it == labels.end()) Fail(p.source_line, "unknown label: " + name);
            // Four bytes replace four, so the other recorded offsets in the line stay valid.
            p.bytes.replace(offset, 4, Int32Bytes(it->second));
        }
        result.push_back({std::move(p.bytes), p.text_key});
    }
    return result;
}

// Lengths and text keys enter the bytes only here. A raw line that begins with 'S' is written as a
// text record with key 0, which adds four bytes to it.
std::string ScriptAssembler::AssembleStream(std::string_view source) const {
    return BuildRecordStream(Assemble(source));
}
