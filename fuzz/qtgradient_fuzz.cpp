#include <lustrel/QtLooks.h>

#include <cstddef>
#include <cstdint>

using namespace lustrel;

// Any text either gives a stored text the gradient reads, whose stops run from 0 to 1000 in order, or is refused
// with a one-line reason; nothing else.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<QString> stored = StoredTextOfQtGradient(text, &error);
    if (!stored) {
        if (error.isEmpty() || error.contains(QLatin1Char('\n'))) __builtin_trap();
        return 0;
    }
    if (!TCoolGradient::Check(stored->toStdString()).empty()) __builtin_trap();
    TCoolGradient gradient;
    gradient.SetStoredString(stored->toStdString());
    const std::vector<int32_t>& positions = gradient.Positions();
    if (positions.size() < 2 || positions.front() != 0 || positions.back() != 1000) __builtin_trap();
    for (size_t i = 1; i < positions.size(); ++i)
        if (positions[i] < positions[i - 1]) __builtin_trap();
    if (!GradientError(text).isEmpty()) __builtin_trap();
    return 0;
}
