// The picture archive reader against small archives written in a scratch folder.
#include "demo/video/picture_archive.h"

#include "demo/video/frame.h"
#include "demo/video/quit.h"
#include "tests/platform/writerless_fifo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr std::size_t COMPLETE_SIZE = 387857;
constexpr std::uint8_t PREVIOUS = 0xEE;  // what the buffer holds before a read

// A byte that differs from its neighbours and from the same place in other records.
std::uint8_t archive_byte(std::size_t offset) { return static_cast<std::uint8_t>(offset * 131 + (offset >> 9)); }

std::size_t record_start(int k) { return archive_record_offset(static_cast<std::size_t>(k)); }

// Lowest free file descriptor: it moves up if a call leaves a file open.
int next_descriptor() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

class PictureArchive : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/picture_archive_XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder_ = name;
        previous_folder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        picture_buffer.storage.fill(PREVIOUS);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_folder_);
        std::filesystem::remove_all(folder_);
    }

    static void write_archive(std::size_t size) {
        std::vector<char> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(archive_byte(i));
        std::ofstream("vorn", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    }

    // The buffer from `from` holds `count` archive bytes from `file_offset` on.
    static void expect_archive_bytes(std::size_t from, std::size_t file_offset, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(picture_buffer.storage[from + i], archive_byte(file_offset + i)) << "buffer byte " << from + i;
    }
    static void expect_previous(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) ASSERT_EQ(picture_buffer.storage[i], PREVIOUS) << "buffer byte " << i;
    }

    std::filesystem::path folder_, previous_folder_;
};

TEST_F(PictureArchive, CompleteArchiveGivesEveryRecordToItsLastByte) {
    write_archive(COMPLETE_SIZE);
    const int free_descriptor = next_descriptor();
    for (int k = 0; k < 5; ++k) {
        load_picture(static_cast<std::uint8_t>(k));
        expect_archive_bytes(0, record_start(k), PictureBuffer::SIZE);
    }
    load_picture_image(5);
    expect_archive_bytes(PALETTE_SIZE, record_start(5), FRAME_SIZE);
    EXPECT_EQ(record_start(5) + FRAME_SIZE, COMPLETE_SIZE);
    EXPECT_EQ(next_descriptor(), free_descriptor);  // each call closes its file
}

TEST_F(PictureArchive, ImageReadLeavesThePaletteOfTheLastPicture) {
    write_archive(COMPLETE_SIZE);
    load_picture(3);
    load_picture_image(5);
    expect_archive_bytes(0, record_start(3), PALETTE_SIZE);
    expect_archive_bytes(PALETTE_SIZE, record_start(5), FRAME_SIZE);
}

// An archive that ends inside the record: the bytes it has arrive, the tail keeps its content.
TEST_F(PictureArchive, ShortArchiveKeepsTheBufferTail) {
    struct Case {
        std::size_t archive_size;
        bool whole_record;  // load_picture, else load_picture_image
        int record;
        std::size_t delivered;
    };
    const Case cases[] = {
        {COMPLETE_SIZE - 1, false, 5, FRAME_SIZE - 1},
        {record_start(2) + 100, true, 2, 100},  // ends inside the Palette
        {record_start(4) + PALETTE_SIZE + 5, true, 4, PALETTE_SIZE + 5},
        {record_start(3), true, 3, 0},  // ends where the record starts
        {record_start(1), true, 4, 0},  // record past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "archive of " << c.archive_size << " bytes, record " << c.record);
        picture_buffer.storage.fill(PREVIOUS);
        write_archive(c.archive_size);
        const std::size_t first = c.whole_record ? 0 : PALETTE_SIZE;
        if (c.whole_record)
            load_picture(static_cast<std::uint8_t>(c.record));
        else
            load_picture_image(static_cast<std::uint8_t>(c.record));
        expect_previous(0, first);
        expect_archive_bytes(first, record_start(c.record), c.delivered);
        expect_previous(first + c.delivered, PictureBuffer::SIZE);
    }
}

// An archive that is a FIFO or a device is opened without waiting and reads as empty: the
// buffer keeps what it held, and the demo goes on.
TEST_F(PictureArchive, ArchiveThatIsNoRegularFileDeliversNothing) {
    const int free_descriptor = next_descriptor();
    EXPECT_TRUE(returns_without_a_writer("vorn", [] {
        load_picture(0);
        load_picture_image(5);
    }));
    std::filesystem::remove("vorn");
    std::filesystem::create_symlink("/dev/zero", "vorn");
    load_picture(1);
    expect_previous(0, PictureBuffer::SIZE);
    EXPECT_EQ(next_descriptor(), free_descriptor);
}

// No archive, or one that cannot be read, ends the demo; no file stays open.
TEST_F(PictureArchive, FailuresEndTheDemo) {
    const int free_descriptor = next_descriptor();
    EXPECT_THROW(load_picture(0), DemoExit);
    EXPECT_THROW(load_picture_image(5), DemoExit);
    std::filesystem::create_directory("vorn");  // a folder is no file
    EXPECT_THROW(load_picture(0), DemoExit);
    EXPECT_THROW(load_picture_image(5), DemoExit);
    expect_previous(0, PictureBuffer::SIZE);
    EXPECT_EQ(next_descriptor(), free_descriptor);
}

}  // namespace
