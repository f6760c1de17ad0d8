#include "platform/SoundFile.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Library.h"
#include "platform/LogSink.h"

namespace rt::sound {

namespace {

constexpr double MostSeconds = 600;
constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;

std::string vorbisError(int code) {
    switch (code) {
        case OV_EREAD: return "the file could not be read";
        case OV_ENOTVORBIS: return "not Ogg Vorbis audio";
        case OV_EVERSION: return "a Vorbis version this decoder does not know";
        case OV_EBADHEADER: return "damaged Vorbis headers";
        default: return "damaged Ogg Vorbis data";
    }
}

// An open Vorbis stream, closed with its file whatever happens.
class Stream {
public:
    // testOnly reads the headers alone.
    Stream(const std::string& path, bool testOnly) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            why_ = std::strerror(errno);
            return;
        }
        const int r = testOnly ? ov_test_callbacks(f, &vf_, nullptr, 0, OV_CALLBACKS_DEFAULT)
                               : ov_open_callbacks(f, &vf_, nullptr, 0, OV_CALLBACKS_DEFAULT);
        if (r != 0) {
            std::fclose(f);  // not taken over by a stream that failed to open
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
    OggVorbis_File* get() { return &vf_; }

private:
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
    if (!info || info->rate <= 0 || info->channels <= 0) {
        why = "no audio in the file";
        return nullptr;
    }
    auto samples = std::make_shared<Samples>();
    samples->rate = static_cast<int>(info->rate);
    const int64_t most = static_cast<int64_t>(MostSeconds * samples->rate);
    if (const ogg_int64_t total = ov_pcm_total(s.get(), -1); total > most) {
        why = "longer than 10 minutes";
        return nullptr;
    } else if (total > 0) {
        samples->data.reserve(2 * static_cast<size_t>(total));
    }
    std::vector<int16_t> buffer(8192);
    for (;;) {
        int link = 0;
        const long got = ov_read(s.get(), reinterpret_cast<char*>(buffer.data()),
                                 static_cast<int>(buffer.size() * sizeof(int16_t)), kBigEndian, 2, 1, &link);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: the decoding goes on after it
        if (got < 0) {
            why = vorbisError(static_cast<int>(got));
            return nullptr;
        }
        vorbis_info* part = ov_info(s.get(), link);
        const int channels = part ? part->channels : info->channels;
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
