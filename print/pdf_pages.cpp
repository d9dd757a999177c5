/*
 * Draws laid-out pages onto a cairo PDF surface whose bytes go to a descriptor as cairo produces
 * them. write_pdf_pages prepares one layout, has column_font fit its font to the column width, and
 * reuses both for each inked line. draw_line sets a line's text in one piece and then inks the
 * overstruck cells one by one. A failed write is kept in the Sink, ends the page loop through the
 * surface's status and becomes the returned text.
 */
#include "print/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/cp437.h"

namespace {

const char* const FONT_FAMILY = "DejaVu Sans Mono";
constexpr double INK_RED = 0.13, INK_GREEN = 0.13, INK_BLUE = 0.18;  // a worn black ribbon

// Handed to cairo as the closure, so it must live until the surface is finished. It keeps the
// errno, which a cairo status cannot carry.
struct Sink {
    int fd;
    int error = 0;
};

cairo_status_t write_to_fd(void* closure, const unsigned char* data, unsigned int length)
{
    auto* sink = static_cast<Sink*>(closure);
    while (length > 0) {
        ssize_t n = write(sink->fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so a full device is reported.
            sink->error = n < 0 ? errno : ENOSPC;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

std::string utf8_of(uint8_t byte)
{
    const char c = static_cast<char>(byte);
    char out[4];
    // The conversion fills `out` while the arguments are evaluated, before the string copies from
    // it.
    return std::string(out, cp437_to_utf8(&c, 1, out, sizeof out));
}

// A font size whose advance is exactly one column of 1/10 inch.
PangoFontDescription* column_font(PangoLayout* layout)
{
    PangoFontDescription* font = pango_font_description_from_string(FONT_FAMILY);
    pango_font_description_set_absolute_size(font, 12.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    // Ten digits are measured at size 12, which spreads the rounding of the width over ten
    // columns.
    pango_layout_set_text(layout, "0000000000", -1);
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    const double advance = width / 10.0 / PANGO_SCALE;
    // Advance grows in proportion to size: if size 12 advances 7.224 points, 12 * 7.2 / 7.224
    // gives about 11.96. Measuring also fits whatever font is found in place of the named one. A
    // width of zero keeps size 12.
    if (advance > 0) pango_font_description_set_absolute_size(font, 12.0 * POINTS_PER_COLUMN / advance * PANGO_SCALE);
    // The layout took a copy of the description, so the new size has to be set again. The caller
    // frees the returned one.
    pango_layout_set_font_description(layout, font);
    return font;
}

void draw_tractor_strips(cairo_t* cr, const Paper& paper)
{
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.82, 0.82, 0.82);
    cairo_set_line_width(cr, 0.6);
    // One hole each half inch: on a sheet 792 points high they run from 18 to 774, 22 on each
    // side.
    for (double y = 18; y < paper.height_pt; y += 36) {
        for (double x : {18.0, paper.width_pt - 18.0}) {
            // Without a new sub-path the arc would be joined to the previous circle by a straight
            // line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 5.5, 0, 2 * G_PI);
        }
    }
    cairo_stroke(cr);
    const double dashes[] = {2, 2};
    // Set only after the holes are stroked, so that they stay solid. The restore at the end keeps
    // dashes, grey and line width out of the text.
    cairo_set_dash(cr, dashes, 2, 0);
    for (double x : {36.0, paper.width_pt - 36.0}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, paper.height_pt);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The line's text with its bold and underlined cells; ink struck over other
// ink follows as outlines.
void draw_line(cairo_t* cr, PangoLayout* layout, const PrintLine& line, double x, double y)
{
    std::string text;
    PangoAttrList* attributes = pango_attr_list_new();
    int end = PRINT_COLUMNS;
    while (end > 0 && line.cells[end - 1].text == 0) --end;
    for (int i = 0; i < end; ++i) {
        const PrintCell& c = line.cells[i];
        // Pango counts attribute ranges in bytes, not characters. A cell may take several bytes in
        // UTF-8: after a two-byte letter in column 0, column 1 starts at index 2.
        const auto start = static_cast<guint>(text.size());
        text += c.text != 0 ? utf8_of(c.text) : " ";
        const auto stop = static_cast<guint>(text.size());
        if (c.bold) {
            PangoAttribute* a = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
            a->start_index = start;
            a->end_index = stop;
            // The list takes ownership of the attribute, so it is not freed here.
            pango_attr_list_insert(attributes, a);
        }
        if (c.underline) {
            PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            a->start_index = start;
            a->end_index = stop;
            pango_attr_list_insert(attributes, a);
        }
    }
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // Left in place, the line's byte ranges would make the single characters below bold or
    // underlined.
    pango_layout_set_attributes(layout, nullptr);
    for (int i = 0; i < PRINT_COLUMNS; ++i) {
        if (line.cells[i].over == 0) continue;
        const std::string over = utf8_of(line.cells[i].over);
        pango_layout_set_text(layout, over.c_str(), static_cast<int>(over.size()));
        // Placed by its own column: column 10 lies 72 points right of the line's start.
        cairo_move_to(cr, x + i * POINTS_PER_COLUMN, y);
        pango_cairo_layout_path(cr, layout);
        cairo_fill(cr);
    }
}

}  // namespace

std::string write_pdf_pages(int fd, const std::vector<PrintedPage>& pages, const Paper& paper, const std::string& title)
{
    Sink sink{fd};
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write_to_fd, &sink, paper.width_pt, paper.height_pt);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vemi8");
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // Whole points would make a column 7 points wide, not 7.2: the line
    // would shrink by two columns across the page.
    pango_context_set_round_glyph_positions(pango_layout_get_context(layout), FALSE);
    // The layout caches what it measured and must be told of the changed context. column_font
    // measures with it, so this comes first.
    pango_layout_context_changed(layout);
    PangoFontDescription* font = column_font(layout);

    for (const PrintedPage& page : pages) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        if (paper.tractor_strips) draw_tractor_strips(cr, paper);
        cairo_set_source_rgb(cr, INK_RED, INK_GREEN, INK_BLUE);
        for (std::size_t n = 0; n < page.lines.size(); ++n) {
            // Skipped lines still count in n, so the lines below keep their height on the page.
            if (!line_has_ink(page.lines[n])) continue;
            draw_line(cr, layout, page.lines[n], paper.left_pt,
                      paper.top_pt + static_cast<double>(n) * POINTS_PER_LINE);
        }
        cairo_show_page(cr);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) break;
    }

    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through write_to_fd, so both errors are read only after
    // it.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // The system's reason comes first, since cairo would only report a write error.
    if (sink.error != 0) return std::strerror(sink.error);
    if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
    return "";
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its configuration and font list for the whole process and
// gives them back only to FcFini, which pango's font map in use forbids: the
// sanitizer build's leak check is told so.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
