// A chart page printed to a PDF file: the printer both chart pages print through.
#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace vidi::pages {

// Sets up a high-resolution PDF printer for `path` (document name `title`, 12 mm margins)
// and lets `print` draw on it. False when no file was written.
bool PrintChartToPdf(const QString& path, const QString& title, const std::function<void(QPrinter&)>& print);

} // namespace vidi::pages
