#include "platform/SoundFile.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/Library.h"
#include "platform/LogSink.h"
#include "platform/RegularFile.h"

namespace rt::sound {

namespace {

constexpr double MostSeconds = MostLengthMs / 1000;
constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
constexpr size_t kReadBytes = 64 * 1024;
// While no stream is under way, this many bytes that hold no page end the walk. Real files hold their
// streams back to back, so all it cuts off is what follows the last one (zeros, junk, a sparse file's
// hole), which is then never read however long it is.
constexpr int64_t kNoPageBytes = 64 * 1024;

std::string vorbisError(int code) {
    switch (code) {
        case OV_EREAD: return "the file could not be read";
        case OV_ENOTVORBIS: return "not Ogg Vorbis audio";
        case OV_EVERSION: return "a Vorbis version this decoder does not know";
        case OV_EBADHEADER: return "damaged Vorbis headers";
        default: return "damaged Ogg Vorbis data";
    }
}

std::string damagedAt(int64_t offset) { return "damaged Ogg data at byte " + std::to_string(offset); }

// What a file's pages say before anything of it is decoded.
struct Layout {
    long rate = 0;          // of every Vorbis stream in it
    int64_t frames = 0;     // the last granule positions added up
    int64_t endOffset = 0;  // the end of the last page: what follows is never read
};

std::string streamCount(int64_t count, const std::string& kind) {
    return std::to_string(count) + " " + kind + (count == 1 ? " stream" : " streams");
}

// Walks the file's Ogg pages once (libogg checks every page's checksum), in time linear in its pages: each
// Vorbis stream of a chained file gives its rate from its first header and its length from its last
// granule position. An empty text when the file may be decoded, else why not: no Ogg Vorbis in it, a page
// skipped or missing (damage), a stream without its last page (cut short), links at different rates, a
// link without a Vorbis stream, a rate beyond the bounds, or more than 10 minutes. While no stream is under
// way, bytes that hold no page are skipped (a page after them is damage), and kNoPageBytes of them end the walk.
std::string inspect(std::FILE* file, Layout& layout) {
    struct Sync {
        ogg_sync_state state;
        Sync() { ogg_sync_init(&state); }
        ~Sync() { ogg_sync_clear(&state); }
    } sync;
    struct Stream {
        bool vorbis = false;
        long nextPage = 0;
        int64_t lastGranule = 0;
        bool ended = false;
    };
    std::map<int, Stream> streams;
    int open = 0;           // streams begun and not ended
    int64_t offset = 0;     // in the file, of what the sync has given so far
    int64_t skipped = -1;   // where bytes that are no page were skipped, while no stream was open
    double seconds = 0;
    // A link begins with the first pages of its streams back to back, and the decoder plays the first
    // Vorbis stream among them: it stops at a link that has none.
    int64_t linksWithoutVorbis = 0;
    bool linkHasVorbis = false;
    bool afterFirstPage = false;  // the last page began its stream
    for (;;) {
        ogg_page page;
        const long got = ogg_sync_pageseek(&sync.state, &page);
        if (got < 0) {
            if (open > 0) return damagedAt(offset);
            if (skipped < 0) skipped = offset;
            offset -= got;
            if (offset - skipped >= kNoPageBytes) break;
            continue;
        }
        if (got == 0) {
            char* buffer = ogg_sync_buffer(&sync.state, kReadBytes);
            const size_t read = buffer ? std::fread(buffer, 1, kReadBytes, file) : 0;
            if (read == 0) break;
            ogg_sync_wrote(&sync.state, static_cast<long>(read));
            continue;
        }
        if (skipped >= 0) return damagedAt(skipped);  // a page after bytes that are none
        const int serial = ogg_page_serialno(&page);
        const long number = ogg_page_pageno(&page);
        auto it = streams.find(serial);
        const bool firstPage = ogg_page_bos(&page);
        if (firstPage && !afterFirstPage) {
            ++linksWithoutVorbis;  // until a Vorbis header begins one of its streams
            linkHasVorbis = false;
        }
        afterFirstPage = firstPage;
        if (firstPage) {
            if (it != streams.end()) return damagedAt(offset);
            it = streams.emplace(serial, Stream{}).first;
            ++open;
            // A Vorbis identification header: type 1, "vorbis", the version, channels, then the rate.
            const unsigned char* body = page.body;
            if (page.body_len >= 16 && body[0] == 1 && std::memcmp(body + 1, "vorbis", 6) == 0) {
                const long rate = static_cast<long>(uint32_t{body[12]} | uint32_t{body[13]} << 8 |
                                                    uint32_t{body[14]} << 16 | uint32_t{body[15]} << 24);
                if (rate < 1 || rate > MostRate)
                    return "a sample rate of " + std::to_string(rate) + " Hz, beyond " + std::to_string(MostRate);
                if (layout.rate != 0 && rate != layout.rate)
                    return "links at different sample rates (" + std::to_string(layout.rate) + " Hz, then " +
                           std::to_string(rate) + " Hz)";
                layout.rate = rate;
                it->second.vorbis = true;
                if (!linkHasVorbis) --linksWithoutVorbis;
                linkHasVorbis = true;
            }
        } else if (it == streams.end() || it->second.ended || number != it->second.nextPage) {
            return damagedAt(offset);  // a page of no stream under way, or one missing before it
        }
        Stream& stream = it->second;
        stream.nextPage = number + 1;
        const int64_t granule = ogg_page_granulepos(&page);
        if (stream.vorbis && granule > stream.lastGranule) {
            layout.frames += granule - stream.lastGranule;
            seconds += static_cast<double>(granule - stream.lastGranule) / layout.rate;
            stream.lastGranule = granule;
            if (seconds > MostSeconds) return "longer than 10 minutes";
        }
        if (ogg_page_eos(&page)) {
            stream.ended = true;
            --open;
        }
        offset += got;
        layout.endOffset = offset;
    }
    if (std::ferror(file)) return "the file could not be read";
    if (layout.rate == 0) return "not Ogg Vorbis audio";
    if (open > 0) return "cut short: the file ends inside its audio";
    if (linksWithoutVorbis > 0) {
        const int64_t vorbis =
            std::count_if(streams.begin(), streams.end(), [](const auto& s) { return s.second.vorbis; });
        return "links without Vorbis audio (" + streamCount(vorbis, "Vorbis") + " and " +
               streamCount(static_cast<int64_t>(streams.size()) - vorbis, "other") + " in the file)";
    }
    return "";
}

// The decoder reads the file up to the end of its last page, forward only: a file that cannot seek is
// read once, whatever follows its audio.
struct Source {
    std::FILE* file;
    int64_t left;
};

size_t readSource(void* to, size_t size, size_t count, void* from) {
    auto* source = static_cast<Source*>(from);
    errno = 0;  // the decoder takes a short read with errno set for a failed one
    if (size == 0) return 0;
    const auto want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), source->left / size));
    const size_t got = std::fread(to, size, want, source->file);
    source->left -= static_cast<int64_t>(got * size);
    return got;
}

const ov_callbacks kForwardOnly = {readSource, nullptr, nullptr, nullptr};

// An open Vorbis stream of a regular file whose pages were looked at first, closed whatever happens.
class Stream {
public:
    // testOnly reads the headers alone.
    Stream(const std::string& path, bool testOnly) {
        file_ = openRegularFile(path, why_);
        if (!file_) return;
        why_ = inspect(file_.get(), layout_);
        if (!why_.empty()) return;
        if (std::fseek(file_.get(), 0, SEEK_SET) != 0) {
            why_ = "the file could not be read";
            return;
        }
        source_ = {file_.get(), layout_.endOffset};
        const int r = testOnly ? ov_test_callbacks(&source_, &vf_, nullptr, 0, kForwardOnly)
                               : ov_open_callbacks(&source_, &vf_, nullptr, 0, kForwardOnly);
        if (r != 0) {  // the decoder has cleared what it had made
            why_ = vorbisError(r);
            return;
        }
        open_ = true;
    }
    ~Stream() {
        if (open_) ov_clear(&vf_);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool open() const { return open_; }
    const std::string& why() const { return why_; }
    const Layout& layout() const { return layout_; }
    OggVorbis_File* get() { return &vf_; }

private:
    FilePtr file_;
    Layout layout_;
    Source source_{};
    OggVorbis_File vf_{};
    bool open_ = false;
    std::string why_;
};

}  // namespace

std::string filePath(const std::string& file) {
    Library* lib = Library::current();
    return (lib && !lib->directory().empty() ? lib->directory() + "/" : std::string()) + file;
}

std::string checkFile(const std::string& path) {
    Stream s(path, true);
    return s.open() ? std::string() : s.why();
}

std::shared_ptr<const Samples> decodeFile(const std::string& path, std::string& why) {
    Stream s(path, false);
    if (!s.open()) {
        why = s.why();
        return nullptr;
    }
    vorbis_info* info = ov_info(s.get(), -1);
    if (!info || info->rate != s.layout().rate || info->channels <= 0) {
        why = "no audio in the file";
        return nullptr;
    }
    auto samples = std::make_shared<Samples>();
    samples->rate = static_cast<int>(info->rate);  // within MostRate
    const int64_t most = static_cast<int64_t>(MostSeconds) * samples->rate;
    samples->data.reserve(2 * static_cast<size_t>(std::min(s.layout().frames, most)));
    std::vector<int16_t> buffer(8192);
    for (;;) {
        int link = 0;
        const long got = ov_read(s.get(), reinterpret_cast<char*>(buffer.data()),
                                 static_cast<int>(buffer.size() * sizeof(int16_t)), kBigEndian, 2, 1, &link);
        if (got == 0) break;
        // Read forward, the start of every link after the first is a hole; a missing page was refused above.
        if (got == OV_HOLE) continue;
        if (got < 0) {
            why = vorbisError(static_cast<int>(got));
            return nullptr;
        }
        vorbis_info* part = ov_info(s.get(), -1);  // the link that was read, forward only
        if (!part || part->rate != samples->rate || part->channels <= 0) {
            why = "damaged Ogg Vorbis data";
            return nullptr;
        }
        const int channels = part->channels;
        const int16_t* pcm = buffer.data();
        const long frames = got / 2 / channels;
        for (long i = 0; i < frames; ++i) {
            const int16_t left = pcm[i * channels];
            samples->data.push_back(left);
            samples->data.push_back(channels > 1 ? pcm[i * channels + 1] : left);
        }
        if (samples->frames() > most) {
            why = "longer than 10 minutes";
            return nullptr;
        }
    }
    return samples;
}

void warnUnplayable(const std::string& name, const std::string& path, const std::string& why) {
    logLine("WARNING: the sound " + printable(name) + " cannot be played from \"" + printable(path) + "\" (" + why +
            "); it plays silently");
}

}  // namespace rt::sound
