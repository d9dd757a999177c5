/*
 * Builds the exported site's pages and style sheets as strings and leaves writing them to the
 * caller. Titles and article lines go through the mark-up walk, which gives the shown bytes and
 * the current colour; marked_line_html makes runs of them whose class is a prefix and a colour
 * number, and palette_stylesheet defines the same classes. The contents page uses the prefix "m",
 * the article pages "r". Colour schemes work by style rules that look for a checked radio button,
 * so the ids in article_page and in the style sheets must agree.
 */
#include "tools/html_pages.h"

#include <algorithm>
#include <cstdio>

#include "magtext/issue_format.h"
#include "magtext/markup_walk.h"
#include "tools/cp437.h"

namespace tools {
namespace {

// The reader's page: 25 rows of 16 pixels.
constexpr std::size_t PREVIEW_PAGE_LINES = 25;

constexpr const char* SYSTEM_NAME = "VEMi-MaGSYSTEM";

// One character of code page 437 as HTML text.
void append_char_html(std::string& out, uint8_t byte)
{
    switch (byte) {
        case '&':
            out += "&amp;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        case '"':
            out += "&quot;";
            return;
        default:
            break;
    }
    // The four characters with a meaning in HTML are dealt with above. A byte that maps to 0 adds
    // nothing to the output.
    const char32_t ch = cp437_to_unicode(byte);
    if (ch != 0) append_utf8(out, ch);
}

std::string escaped(const std::string& utf8)
{
    std::string out;
    // Going byte by byte is enough for UTF-8: the bytes of a longer character are all 80h or above
    // and match none of the cases. Quotes are escaped too, so the result can stand inside a quoted
    // attribute.
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string hex_colour(uint8_t r, uint8_t g, uint8_t b)
{
    // Room for the hash, six digits and the closing zero. The levels are converted here, so
    // callers pass them as the palette holds them.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", screen_level(r), screen_level(g), screen_level(b));
    return text;
}

// A title as plain text: mark-up removed, blanks at both ends dropped.
std::string plain_title(const std::string& title)
{
    std::string text = stripped_line_utf8(title);
    // "  Chronik " has its first letter at 2 and its last at 8, so 7 characters are taken. A title
    // of blanks alone returns early as empty, which callers use as the sign to look for another
    // name.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The title is escaped here, so callers pass it as plain text; escaping it before would show the
// codes. Sheet names and the body class go in as they are.
std::string page_start(const std::string& title, const std::vector<std::string>& stylesheets, const char* body)
{
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
        + escaped(title) + "</title>\n";
    for (const auto& sheet : stylesheets) out += "<link rel=\"stylesheet\" href=\"" + sheet + "\">\n";
    out += "</head>\n<body class=\"" + std::string(body) + "\">\n";
    return out;
}

const char* const PAGE_END = "</body>\n</html>\n";

std::string article_title(const IssueContent& content, int article)
{
    // The first entry for this article whose title shows something wins; entries with a blank
    // title are passed over. If none is left, the article's own name serves.
    for (const auto& entry : content.entries) {
        if (entry.article == article) {
            const std::string title = plain_title(entry.title);
            if (!title.empty()) return title;
        }
    }
    return stripped_line_utf8(content.articles[article].name);
}

}  // namespace

namespace {

// The frames and shades of code page 437 (B0h-DFh): decoration, which a
// screen reader would read out as a string of "box drawings".
bool is_decoration(int byte)
{
    return byte >= 0xB0 && byte <= 0xDF;
}

}  // namespace

std::string marked_line_html(const std::string& line, uint8_t start_colour, const char* prefix)
{
    std::string out;
    MarkupWalk walk = start_markup_walk(line.c_str(), start_colour);
    // -1 means that no colour run is open yet. It equals no colour number, so the first character
    // that is not a blank opens one.
    int open_colour = -1;
    bool in_decoration = false;
    // Stops after LINE_CELLS shown bytes, however long the line is; stripped_line_utf8 has no such
    // limit.
    for (int k = 0; k < LINE_CELLS; ++k) {
        const int b = next_shown_byte(walk);
        if (b < 0) break;
        // A blank shows no colour: it stays in the run before it (or outside
        // every run), so no run is made of blanks alone.
        const bool new_colour = b != ' ' && walk.colour != open_colour;
        // A decoration run lies inside a colour run, so it has to be closed first when the colour
        // changes. Take "A", a shade and a blank in colour 7, then "B" in colour 4: the run r7
        // opens, the shade gets a hidden run inside it, the blank ends that hidden run but stays
        // in r7, and "B" closes r7 and opens r4.
        if (new_colour || (in_decoration && !is_decoration(b))) {
            if (in_decoration) out += "</span>";
            in_decoration = false;
        }
        if (new_colour) {
            if (open_colour >= 0) out += "</span>";
            out += "<span class=\"" + std::string(prefix) + std::to_string(walk.colour) + "\">";
            open_colour = walk.colour;
        }
        // Also reached when the colour changed between two decoration characters: the hidden run
        // was closed above and opens again inside the new colour.
        if (is_decoration(b) && !in_decoration) {
            out += "<span aria-hidden=\"true\">";
            in_decoration = true;
        }
        append_char_html(out, static_cast<uint8_t>(b));
    }
    // The inner run is closed before the outer one. A line of blanks alone has opened neither.
    if (in_decoration) out += "</span>";
    if (open_colour >= 0) out += "</span>";
    return out;
}

std::string stripped_line_utf8(const std::string& line)
{
    std::string out;
    // The start colour has no effect here, as the walk's colour is not used.
    MarkupWalk walk = start_markup_walk(line.c_str(), 0);
    for (int b = next_shown_byte(walk); b >= 0; b = next_shown_byte(walk)) {
        const char32_t ch = cp437_to_unicode(static_cast<uint8_t>(b));
        if (ch != 0) append_utf8(out, ch);
    }
    return out;
}

std::string article_page_name(const std::string& article_name)
{
    std::string name;
    // Read as unsigned, so that a byte above 7Fh gives two hex digits and fits the buffer.
    for (unsigned char c : article_name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            name += static_cast<char>(c);
        } else {
            // "A&B" becomes "A_26B.html". The underscore is coded as well, as "_5F", so two
            // different article names cannot give the same file name. The outcome holds no slash
            // and no dot before ".html", as a link and a plain file name need.
            char code[4];
            std::snprintf(code, sizeof code, "_%02X", c);
            name += code;
        }
    }
    return name + ".html";
}

std::string index_page(const IssueContent& content, const std::string& issue_name)
{
    // The fallback name is for the page title; the picture's alternative text below has its own
    // wording for an issue without a name.
    const std::string name = issue_name.empty() ? std::string(SYSTEM_NAME) : issue_name;
    std::string out = page_start("Inhalt - " + name, {"vemi.css", "menu.css"}, "menu");
    out +=
        "<header><img class=\"title-picture\" src=\"titel.png\" width=\"640\" height=\"480\" "
        "alt=\""
        + escaped(issue_name.empty() ? std::string("Titelbild der Ausgabe") : "Titelbild: " + issue_name)
        + "\"></header>\n";
    out += "<main>\n<h1 class=\"hidden\">Inhalt</h1>\n<ul class=\"contents\">\n";
    for (const auto& entry : content.entries) {
        const std::string cells = marked_line_html(entry.title, MENU_START_COLOUR, "m");
        // A heading is tested first and gets no link, even if it carries an article number.
        if (entry.heading) {
            out += "<li class=\"line\"><h2>" + cells + "</h2></li>\n";
        } else if (entry.article >= 0) {
            // A title that shows nothing still gives the link a name to read out.
            const std::string label = plain_title(entry.title).empty()
                                          ? " aria-label=\"" + escaped(article_title(content, entry.article)) + "\""
                                          : "";
            // The link is built with article_page_name, as is the file in write_site; the two must
            // use the same function or links would lead nowhere.
            out += "<li class=\"line\"><a href=\"" + article_page_name(content.articles[entry.article].name) + "\""
                   + label + ">" + cells + "</a></li>\n";
        } else {
            out += "<li class=\"line\">" + cells + "</li>\n";  // no article of that name: listed, not opened
        }
    }
    out += "</ul>\n</main>\n";
    return out + PAGE_END;
}

std::string article_page(const IssueContent& content, int article, bool pages)
{
    const std::string title = article_title(content, article);
    std::vector<std::string> sheets = {"vemi.css", "reader.css"};
    // These names must match the files write_site makes: one sheet for each scheme, named by its
    // id.
    for (const auto& scheme : COLOUR_SCHEMES) sheets.push_back(std::string(scheme.id) + ".css");
    sheets.push_back("kontrast.css");
    std::string out = page_start(title + " - " + SYSTEM_NAME, sheets, "reader");

    out += "<header class=\"bar\">\n<nav aria-label=\"Artikel\">\n<a href=\"index.html\">Inhalt</a>\n";
    // Previous and next follow the order of content.articles, not that of the contents page. The
    // first article has no previous link and the last no next one.
    if (article > 0)
        out += "<a rel=\"prev\" href=\"" + article_page_name(content.articles[article - 1].name)
               + "\">Voriger Artikel</a>\n";
    if (article + 1 < static_cast<int>(content.articles.size()))
        out += "<a rel=\"next\" href=\"" + article_page_name(content.articles[article + 1].name)
               + "\">N&auml;chster Artikel</a>\n";
    out += "</nav>\n<form class=\"schemes\">\n<fieldset>\n<legend>Farbschema</legend>\n";
    // No style rule asks for "schema-start", so the palette's own background holds while it is
    // checked. The script at the page's end finds the buttons by the name "schema" and keeps the
    // chosen id under "vemi-schema"; a kept id that the page no longer has is ignored and this
    // button stays chosen.
    out +=
        "<input type=\"radio\" name=\"schema\" id=\"schema-start\" checked>"
        "<label for=\"schema-start\">wie geladen</label>\n";
    for (const auto& scheme : COLOUR_SCHEMES)
        out += "<input type=\"radio\" name=\"schema\" id=\"" + std::string(scheme.id) + "\"><label for=\"" + scheme.id
               + "\">" + escaped(scheme.label) + "</label>\n";
    out += "<input type=\"radio\" name=\"schema\" id=\"kontrast\"><label for=\"kontrast\">Kontrast</label>\n";
    out += "</fieldset>\n</form>\n</header>\n";

    // The parser drops a line feed right after <pre>; this one, so that an
    // empty line 0 stays a line.
    out += "<main>\n<h1>" + escaped(title) + "</h1>\n";
    const auto& lines = content.articles[article].lines;
    // Without pages the whole article is one page. The lower limit of 1 keeps the next line from
    // dividing by zero when the article is empty.
    const std::size_t per_page = pages ? PREVIEW_PAGE_LINES : std::max<std::size_t>(lines.size(), 1);
    const std::size_t page_count = (lines.size() + per_page - 1) / per_page;
    // The test for page 0 gives an empty article, whose count is 0, one empty page.
    for (std::size_t page = 0; page == 0 || page < page_count; ++page) {
        if (pages)
            out += "<h2 class=\"page-number\">Seite " + std::to_string(page + 1) + " von "
                   + std::to_string(std::max<std::size_t>(page_count, 1)) + "</h2>\n";
        out += std::string("<pre class=\"page") + (pages ? " preview" : "") + "\">\n";
        const std::size_t end = std::min(lines.size(), (page + 1) * per_page);
        for (std::size_t i = page * per_page; i < end; ++i) {
            // The line feed goes between lines, not behind the last, where it would add to the
            // text.
            if (i > page * per_page) out += '\n';
            // Each line starts again in the reader's start colour; a colour set in one line does
            // not reach into the next.
            out += marked_line_html(lines[i], READER_START_COLOUR, "r");
        }
        out += "</pre>\n";
    }
    out += "</main>\n";
    // The chosen scheme goes with the reader to the next page; without the
    // script each page starts as loaded.
    out +=
        "<script>\n"
        "(function () {\n"
        "  var kept = null;\n"
        "  try { kept = localStorage.getItem(\"vemi-schema\"); } catch (e) {}\n"
        "  var chosen = kept && document.getElementById(kept);\n"
        "  if (chosen && chosen.name === \"schema\") chosen.checked = true;\n"
        "  document.querySelectorAll(\"input[name=schema]\").forEach(function (input) {\n"
        "    input.addEventListener(\"change\", function () {\n"
        "      try { localStorage.setItem(\"vemi-schema\", input.id); } catch (e) {}\n"
        "    });\n"
        "  });\n"
        "})();\n"
        "</script>\n";
    return out + PAGE_END;
}

std::string site_stylesheet(const std::vector<uint8_t>& font_file)
{
    static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    // Base64: three bytes make 24 bits, written as four digits of 6 bits. Missing bytes at the end
    // count as zero bits and their digits become "=". The two bytes 4Dh 61h give 4D6100h, digits
    // 19, 22 and 4, thus "TWE=".
    for (std::size_t i = 0; i < font_file.size(); i += 3) {
        uint32_t group = static_cast<uint32_t>(font_file[i]) << 16;
        if (i + 1 < font_file.size()) group |= static_cast<uint32_t>(font_file[i + 1]) << 8;
        if (i + 2 < font_file.size()) group |= font_file[i + 2];
        base64 += digits[(group >> 18) & 63];
        base64 += digits[(group >> 12) & 63];
        base64 += i + 1 < font_file.size() ? digits[(group >> 6) & 63] : '=';
        base64 += i + 2 < font_file.size() ? digits[group & 63] : '=';
    }
    // The font is held in the sheet itself, so a page opened from disk needs no separate font
    // file. The measures belong together: 640px is 80 characters of 8 pixels, and the preview's
    // 400px is PREVIEW_PAGE_LINES rows of 16.
    return
      "/* The issue's own font: every pixel of its 8 x 16 characters a square. */\n"
      "@font-face { font-family: \"VemiIssue\"; src: url(data:font/ttf;base64," + base64 +
      ") format(\"truetype\"); }\n"
      "html, body { background: #000; }\n"
      "body { margin: 0; color: #aaa; font: 16px/16px \"VemiIssue\", monospace; }\n"
      ".contents { list-style: none; margin: 0; padding: 0; width: 640px; background: var(--c0, #000); }\n"
      ".line { display: block; height: 16px; white-space: pre; overflow: hidden; }\n"
      ".contents h2 { font: inherit; margin: 0; }\n"
      ".contents a { text-decoration: none; display: block; }\n"
      ".contents a:hover { outline: 1px dotted #fff; outline-offset: -1px; }\n"
      "/* Inside the row, which clips what lies outside it. */\n"
      "a:focus-visible, input:focus-visible + label { outline: 2px solid #ff0; outline-offset: -2px; }\n"
      ".title-picture { display: block; }\n"
      ".bar { color: #ddd; width: 640px; padding: 4px 0; }\n"
      ".bar a { color: #fff; margin-right: 1em; }\n"
      ".bar fieldset { border: 0; margin: 4px 0 0; padding: 0; }\n"
      ".bar legend { float: left; margin-right: 8px; padding: 0; }\n"
      ".bar label { margin-right: 8px; }\n"
      ".bar input { margin: 0 4px 0 0; vertical-align: middle; }\n"
      "main h1 { font: inherit; color: #fff; margin: 0 0 8px; }\n"
      ".page { font: inherit; margin: 0; width: 640px; white-space: pre; background: var(--c0); }\n"
      ".preview { height: 400px; border-bottom: 2px dashed #888; margin-bottom: 8px; }\n"
      ".page-number { font: inherit; color: #888; margin: 0; }\n"
      ".hidden { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0); }\n"
      "/* A narrow screen: the lines wrap, the picture shrinks, nothing is cut. */\n"
      "@media (max-width: 639.98px) {\n"
      "  .contents, .bar, .page { width: auto; }\n"
      "  .line { height: auto; white-space: pre-wrap; overflow-wrap: anywhere; }\n"
      "  .page { white-space: pre-wrap; overflow-wrap: anywhere; }\n"
      "  .title-picture { width: 100%; height: auto; }\n"
      "}\n"
      "@media print {\n"
      "  html, body, .page, .contents { background: #fff !important; color: #000; }\n"
      "  .page span, .contents span { color: #000 !important; }\n"
      "  .bar, .title-picture { display: none; }\n"
      "  main h1 { color: #000; }\n"
      "}\n";
}

std::string palette_stylesheet(const Palette6& palette, const char* prefix, bool background_variable)
{
    // Entry 0 becomes the variable --c0, which the sheets use as the background and which a chosen
    // scheme sets anew.
    std::string out = ":root { --c0: " + hex_colour(palette[0], palette[1], palette[2]) + "; }\n";
    for (int i = 0; i < 256; ++i) {
        // With `background_variable`, text in colour 0 follows the variable and so changes along
        // with the background, as it would if the palette entry itself changed. The menu has no
        // schemes and takes the fixed colour.
        const std::string colour = i == 0 && background_variable
                                       ? "var(--c0)"
                                       : hex_colour(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
        out += "." + std::string(prefix) + std::to_string(i) + " { color: " + colour + "; }\n";
    }
    return out;
}

std::string scheme_stylesheet(const ColourScheme& scheme)
{
    // The variable is set on the body, nearer to the text than the palette's value on the root, so
    // it wins while the button is checked. The scheme's levels go through hex_colour and are thus
    // in the same range as the palette's.
    return "/* The reader's background " + std::string(scheme.label) + ": palette entry 0. */\n"
         "body:has(#" + scheme.id + ":checked) { --c0: " + hex_colour(scheme.red, scheme.green, scheme.blue) + "; }\n";
}

std::string contrast_stylesheet()
{
    // The second rule has to outdo the colour classes of the runs; its selector with an id weighs
    // more than a single class, wherever the sheet stands in the order.
    return "/* White text on black, whatever colours the mark-up gives. */\n"
           "body:has(#kontrast:checked) { --c0: #000; }\n"
           "body:has(#kontrast:checked) .page span { color: #fff; }\n";
}

}  // namespace tools
