/*
 * Serves the kit's reads and writes at a position of its own, through one page of memory that
 * holds the file bytes from m_WindowStart for m_WindowLength. Small transfers go through the page,
 * larger ones straight to the accessor at an explicit offset. The position advances only when a
 * whole transfer succeeds; a failure clears m_Ok.
 */
#include "Runtime/GI/GIDataStream.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"

#include <cstring>

std::size_t GIDataStream::Read(void* data, std::size_t size, std::size_t count)
{
    std::uint64_t n = 0;
    // An element count whose bytes wrap, or a range past the last offset.
    if (__builtin_mul_overflow(std::uint64_t(size), std::uint64_t(count), &n) || n > UINT64_MAX - m_Position)
    {
        m_Ok = false;
        return 0;
    }
    if (n == 0)
        return 0;
    // Written as subtractions from the position, so that a large n cannot wrap the comparison.
    const bool inWindow = m_Position >= m_WindowStart && m_Position - m_WindowStart <= m_WindowLength &&
                          n <= m_WindowLength - (m_Position - m_WindowStart);
    const std::uint64_t pageStart = m_Position & ~(kPageSize - 1);
    // Loads the aligned page only if the request lies inside it: 4 bytes at 4090 end at 4094 and
    // use page 0, while 4 bytes at 4094 end at 4098 and go directly to the file.
    if (!inWindow && n <= kPageSize && m_Position + n <= pageStart + kPageSize)
    {
        std::uint64_t got = 0;
        if (!m_Accessor.ReadAt(pageStart, kPageSize, m_Page, &got))
        {
            // The page may have been partly overwritten, so its window is emptied.
            m_WindowLength = 0;
            m_Ok = false;
            return 0;
        }
        m_WindowStart = pageStart;
        m_WindowLength = got < kPageSize ? got : kPageSize;
    }
    if (m_Position >= m_WindowStart && m_Position - m_WindowStart <= m_WindowLength &&
        n <= m_WindowLength - (m_Position - m_WindowStart))
    {
        std::memcpy(data, m_Page + (m_Position - m_WindowStart), std::size_t(n));
        m_Position += n;
        return count;
    }
    // Across a page boundary, a short last page, or more than a page: straight
    // from the file into the caller's memory.
    std::uint64_t got = 0;
    if (!m_Accessor.ReadAt(m_Position, n, data, &got) || got < n)
    {
        m_Ok = false;
        // Counts whole elements only: 10 bytes of 4-byte elements report 2. The position stays
        // where it was.
        return std::size_t((got < n ? got : n) / size);
    }
    m_Position += n;
    return count;
}

std::size_t GIDataStream::Write(const void* data, std::size_t size, std::size_t count)
{
    std::uint64_t n = 0;
    // The margin of two pages keeps the window sums below from wrapping.
    if (__builtin_mul_overflow(std::uint64_t(size), std::uint64_t(count), &n) ||
        m_Position > UINT64_MAX - 2 * kPageSize || n > UINT64_MAX - 2 * kPageSize - m_Position)
    {
        m_Ok = false;
        return 0;
    }
    if (n == 0)
        return 0;
    // Data joins the buffer if it starts inside or right at the end of the window and still fits
    // the page. With 4000 bytes buffered from offset 0, another 200 would reach 4200, so the 4000
    // are written out and a new window starts at 4000.
    const bool joins = m_Position >= m_WindowStart && m_Position <= m_WindowStart + m_WindowLength &&
                       m_Position + n <= m_WindowStart + kPageSize;
    if (!joins)
    {
        if (m_WindowLength != 0)
        {
            std::uint64_t written = 0;
            if (!m_Accessor.WriteAt(m_WindowStart, m_WindowLength, m_Page, &written) || written < m_WindowLength)
            {
                m_Ok = false;
                return 0;
            }
            m_WindowLength = 0;
        }
        m_WindowStart = m_Position;
    }
    if (m_Position + n <= m_WindowStart + kPageSize)
    {
        std::memcpy(m_Page + (m_Position - m_WindowStart), data, std::size_t(n));
        const std::uint64_t end = m_Position + n - m_WindowStart;
        // Overwriting bytes already buffered must not shorten the window.
        if (end > m_WindowLength)
            m_WindowLength = end;
        m_Position += n;
        return count;
    }
    std::uint64_t written = 0;
    if (!m_Accessor.WriteAt(m_Position, n, data, &written) || written < n)
    {
        m_Ok = false;
        return 0;
    }
    m_Position += n;
    return count;
}
