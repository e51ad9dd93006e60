/*
 * Checks that MapForWriting brings in the pages a byte range touches, and that it changes no
 * contents. The first test asks the kernel through mincore which pages are resident, in a mapping
 * made for the purpose. The second compares a filled vector with its pattern after the call.
 */
#include <lustrel/graphics/Surface.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

using namespace lustrel;

namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Which of the `pages` pages from `base` are mapped.
std::vector<bool> Mapped(void* base, size_t pages)
{
    std::vector<unsigned char> state(pages);
    // An empty result marks failure; it cannot equal the eight flags the test expects.
    if (mincore(base, pages * kPage, state.data()) != 0) return {};
    std::vector<bool> mapped;
    for (unsigned char s : state) mapped.push_back(s & 1);
    return mapped;
}

TEST(MapForWriting, MapsEveryPageTheBytesTouchAndNoOther)
{
    const size_t pages = 8;
    void* base = mmap(nullptr, pages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(base, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(base);
    // The probe uses the last page, so success leaves page 7 resident in the final check.
    if (madvise(bytes + (pages - 1) * kPage, kPage, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
        munmap(base, pages * kPage);
        GTEST_SKIP() << "this kernel cannot map memory ahead of writing";
    }
    // From the middle of page 1 to the middle of page 4: pages 1 to 4, not 0 nor 5 and 6 (7 was the probe).
    MapForWriting(bytes + kPage + 100, 3 * kPage);
    MapForWriting(bytes + 6 * kPage, 0);
    EXPECT_EQ(Mapped(base, pages), (std::vector<bool>{false, true, true, true, true, false, false, true}));
    munmap(base, pages * kPage);
}

TEST(MapForWriting, LeavesTheContentsOfMappedMemoryAsTheyWere)
{
    std::vector<uint32_t> pixels(5 * kPage / 4 + 7);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    // Starts 12 bytes into the vector, at an address that need not begin a page.
    MapForWriting(pixels.data() + 3, (pixels.size() - 3) * 4);
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], static_cast<uint32_t>(i * 2654435761u)) << i;
}

} // namespace
