/*
 * Opens a document through the desktop behind a modal wait window, and shows an information box
 * when the file does not exist. The wait window runs the opening, and the caller's window pointer
 * tracks that window only while it is on screen.
 */
#include "DocumentOpening.h"

#include <memory>

#include "PathText.h"

namespace shared {

void ShowMissingFile(platform::Desktop& desktop, const MissingFileTexts& texts,
                     const std::filesystem::path& path) {
    // The box text is the prefix, the path as PathText renders it, then the suffix.
    desktop.messageBox(platform::BoxIcon::Information, texts.prefix + PathText(path) + texts.suffix,
                       platform::BoxButtons::Ok);
}

bool OpenDocumentFile(platform::Desktop& desktop, const std::filesystem::path& path,
                      const MissingFileTexts& texts) {
    // The open is requested first and its result ignored. Existence alone decides the return: true
    // when the missing-file box was shown.
    desktop.openDocument(path);
    std::error_code ec;
    // If the existence check itself fails, exists returns false here, so the file is reported as
    // missing.
    if (std::filesystem::exists(path, ec)) {
        return false;
    }
    ShowMissingFile(desktop, texts, path);
    return true;
}

void ShowDocument(platform::EventLoop& loop, platform::Desktop& desktop,
                  const std::filesystem::path& path, const std::string& waitText,
                  const MissingFileTexts& texts, TfWaitPDF*& window) {
    // An empty path shows nothing and leaves window untouched.
    if (path.empty()) {
        return;
    }
    auto wait = std::make_unique<TfWaitPDF>(
        loop, waitText, [&desktop, path, texts] { OpenDocumentFile(desktop, path, texts); });
    // window points at the wait window only while it is modal and is reset to null afterwards, so
    // callers can tell whether it is showing.
    window = wait.get();
    desktop.showModal(*wait);
    window = nullptr;
}

}  // namespace shared
