#pragma once
// Reading a PDF back with poppler's command-line tools.
#include <string>

// pdftotext -layout of one page (from 1), or of every page when page is 0,
// as UTF-8.
std::string PdfText(const std::string& pdf, int page = 0);
// pdftotext -bbox: the words with their boxes, in points, as XHTML.
std::string PdfWordBoxes(const std::string& pdf);
// The value of one field of pdfinfo ("Title", "Pages", "Page size"), trimmed.
std::string PdfInfo(const std::string& pdf, const std::string& field);
// pdffonts' listing.
std::string PdfFonts(const std::string& pdf);
