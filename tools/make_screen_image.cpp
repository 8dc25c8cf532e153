// Builds a screen image file (the 4000 bytes of a 25 x 80 text screen, or the 2000 of a 25 x 40
// one, behind the 7-byte header 253, segment B800, offset 0, length) from a readable text source.
//
//   make_screen_image [--mono] SOURCE OUTPUT
//
// Source lines:
//   # ...            a comment
//   =columns N       the screen's width, 80 (the default) or 40; before the first row
//   =colour F B      foreground F and background B (0..15, 0..7) for the rows that follow
//   |text            one screen row: the text after "|", padded with blanks to the width
// Exactly 25 rows.  --mono builds the monochrome display's form of the same screen: rows on
// a coloured background become black on light grey, bright ones white, the rest light grey.  The text is UTF-8; characters outside ASCII must have a code page 437
// code (box drawing, accented letters ...).  Trailing blanks after the text are kept.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;

const std::map<char32_t, uint8_t>& cp437_upper() {
    static const std::map<char32_t, uint8_t> m = {
        {U'Ç', 128}, {U'ü', 129}, {U'é', 130}, {U'â', 131}, {U'ä', 132}, {U'à', 133},
        {U'å', 134}, {U'ç', 135}, {U'ê', 136}, {U'ë', 137}, {U'è', 138}, {U'ï', 139},
        {U'î', 140}, {U'ì', 141}, {U'Ä', 142}, {U'Å', 143}, {U'É', 144}, {U'æ', 145},
        {U'Æ', 146}, {U'ô', 147}, {U'ö', 148}, {U'ò', 149}, {U'û', 150}, {U'ù', 151},
        {U'ÿ', 152}, {U'Ö', 153}, {U'Ü', 154}, {U'¢', 155}, {U'£', 156}, {U'¥', 157},
        {U'á', 160}, {U'í', 161}, {U'ó', 162}, {U'ú', 163}, {U'ñ', 164}, {U'Ñ', 165},
        {U'ª', 166}, {U'º', 167}, {U'¿', 168}, {U'½', 171}, {U'¼', 172}, {U'¡', 173},
        {U'«', 174}, {U'»', 175}, {U'░', 176}, {U'▒', 177}, {U'▓', 178}, {U'│', 179},
        {U'┤', 180}, {U'╡', 181}, {U'╢', 182}, {U'╖', 183}, {U'╕', 184}, {U'╣', 185},
        {U'║', 186}, {U'╗', 187}, {U'╝', 188}, {U'╜', 189}, {U'╛', 190}, {U'┐', 191},
        {U'└', 192}, {U'┴', 193}, {U'┬', 194}, {U'├', 195}, {U'─', 196}, {U'┼', 197},
        {U'╞', 198}, {U'╟', 199}, {U'╚', 200}, {U'╔', 201}, {U'╩', 202}, {U'╦', 203},
        {U'╠', 204}, {U'═', 205}, {U'╬', 206}, {U'╧', 207}, {U'╨', 208}, {U'╤', 209},
        {U'╥', 210}, {U'╙', 211}, {U'╘', 212}, {U'╒', 213}, {U'╓', 214}, {U'╫', 215},
        {U'╪', 216}, {U'┘', 217}, {U'┌', 218}, {U'█', 219}, {U'▄', 220}, {U'▌', 221},
        {U'▐', 222}, {U'▀', 223}, {U'ß', 225}, {U'µ', 230}, {U'±', 241}, {U'÷', 246},
        {U'°', 248}, {U'·', 250}, {U'²', 253}, {U'■', 254},
    };
    return m;
}

struct SourceError {
    std::string message;
};

// Decodes one UTF-8 line into code page 437 bytes.
std::vector<uint8_t> to_cp437(const std::string& text, int line_no) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        int extra = 0;
        if (b < 0x80) { cp = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
        else throw SourceError{"line " + std::to_string(line_no) + ": bad UTF-8"};
        if (i + static_cast<size_t>(extra) >= text.size())
            throw SourceError{"line " + std::to_string(line_no) + ": cut UTF-8 sequence"};
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) throw SourceError{"line " + std::to_string(line_no) + ": bad UTF-8"};
            cp = (cp << 6) | (c & 0x3F);
        }
        i += static_cast<size_t>(extra) + 1;
        if (cp < 0x80) {
            if (cp < 32) throw SourceError{"line " + std::to_string(line_no) + ": control character"};
            out.push_back(static_cast<uint8_t>(cp));
            continue;
        }
        auto it = cp437_upper().find(cp);
        if (it == cp437_upper().end())
            throw SourceError{"line " + std::to_string(line_no) + ": character without a code page 437 code"};
        out.push_back(it->second);
    }
    return out;
}

// The attribute byte of a colour pair, as the colour or the monochrome display shows it.
uint8_t attribute(int fg, int bg, bool mono) {
    if (mono) {
        if (bg != 0) return 0x70;
        return fg >= 8 ? 0x0F : 0x07;
    }
    return static_cast<uint8_t>(fg | (bg << 4));
}

std::vector<uint8_t> build_image(std::istream& in, bool mono) {
    std::vector<uint8_t> cells;
    int cols = 80, fg = 7, bg = 0, rows = 0, line_no = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("=columns", 0) == 0) {
            std::istringstream words(line.substr(8));
            if (!(words >> cols) || (cols != 80 && cols != 40) || rows != 0)
                throw SourceError{"line " + std::to_string(line_no) + ": expected =columns 80 or 40 before the rows"};
            continue;
        }
        if (line[0] == '=') {
            std::istringstream words(line.substr(1));
            std::string word;
            if (!(words >> word >> fg >> bg) || word != "colour" || fg < 0 || fg > 15 || bg < 0 || bg > 7)
                throw SourceError{"line " + std::to_string(line_no) + ": expected =colour F B"};
            continue;
        }
        if (line[0] != '|') throw SourceError{"line " + std::to_string(line_no) + ": a row starts with |"};
        std::vector<uint8_t> text = to_cp437(line.substr(1), line_no);
        if (text.size() > static_cast<size_t>(cols))
            throw SourceError{"line " + std::to_string(line_no) + ": row longer than " + std::to_string(cols) + " columns"};
        if (++rows > kRows) throw SourceError{"line " + std::to_string(line_no) + ": more than 25 rows"};
        text.resize(static_cast<size_t>(cols), ' ');
        for (uint8_t ch : text) {
            cells.push_back(ch);
            cells.push_back(attribute(fg, bg, mono));
        }
    }
    if (rows != kRows) throw SourceError{"the source has " + std::to_string(rows) + " rows, not 25"};
    const size_t length = cells.size();
    std::vector<uint8_t> image = {253, 0x00, 0xB8, 0x00, 0x00, static_cast<uint8_t>(length & 0xFF),
                                  static_cast<uint8_t>(length >> 8)};
    image.insert(image.end(), cells.begin(), cells.end());
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    const bool mono = argc == 4 && std::string(argv[1]) == "--mono";
    if (argc != 3 && !mono) {
        std::cerr << "usage: make_screen_image [--mono] SOURCE OUTPUT\n";
        return 2;
    }
    const char* source = argv[argc - 2];
    const char* output = argv[argc - 1];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << "make_screen_image: cannot read " << source << "\n";
        return 1;
    }
    std::vector<uint8_t> image;
    try {
        image = build_image(in, mono);
    } catch (const SourceError& e) {
        std::cerr << source << ": " << e.message << "\n";
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        std::cerr << "make_screen_image: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
