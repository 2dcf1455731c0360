#pragma once
// The process's resident memory as Linux reports it: the whole (VmRSS, VmHWM
// from /proc/self/status) and by mapping (/proc/self/smaps, summed per file,
// with the heap, the stacks and the unnamed anonymous mappings each as one).
// Empty where /proc is not there.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

struct ResidentTotal {
    long rssKb = 0;   // resident now
    long peakKb = 0;  // the most resident at any time
};

inline ResidentTotal residentTotal() {
    ResidentTotal t;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) t.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) t.peakKb = std::atol(line.c_str() + 6);
    }
    return t;
}

struct ResidentMapping {
    std::string name;  // a file's path, or [heap], [stack], [anon], [vdso] ...
    long rssKb = 0;
    long anonKb = 0;  // of rssKb, pages that are the process's own (written, not from the file)
};

// Largest first.
inline std::vector<ResidentMapping> residentMappings() {
    std::map<std::string, ResidentMapping> byName;
    std::ifstream in("/proc/self/smaps");
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // A mapping's header starts with its address range "lo-hi"; its fields with "Name:".
        const std::size_t colon = line.find(':');
        const std::size_t space = line.find(' ');
        if (colon == std::string::npos || (space != std::string::npos && space < colon)) {
            std::istringstream header(line);
            std::string range, perms, offset, dev, inode, path;
            header >> range >> perms >> offset >> dev >> inode;
            std::getline(header, path);
            path.erase(0, std::min(path.size(), path.find_first_not_of(' ')));
            if (path.rfind("[stack", 0) == 0) path = "[stack]";
            current = path.empty() ? "[anon]" : path;
            byName[current].name = current;
        } else if (line.rfind("Rss:", 0) == 0) {
            byName[current].rssKb += std::atol(line.c_str() + 4);
        } else if (line.rfind("Anonymous:", 0) == 0) {
            byName[current].anonKb += std::atol(line.c_str() + 10);
        }
    }
    std::vector<ResidentMapping> out;
    for (auto& [name, m] : byName)
        if (m.rssKb > 0) out.push_back(m);
    std::sort(out.begin(), out.end(),
              [](const ResidentMapping& a, const ResidentMapping& b) { return a.rssKb > b.rssKb; });
    return out;
}

// The bytes the allocator has handed out and not had back (glibc), or -1.
inline long heapInUseKb() {
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#else
    return -1;
#endif
}

// The lines a probe prints: "resident-kb RSS PEAK", "heap-in-use-kb N", then
// "mapping-kb RSS ANON NAME" for every mapping of at least `minKb` resident.
inline void printResident(std::FILE* out, long minKb = 512) {
    const ResidentTotal t = residentTotal();
    std::fprintf(out, "resident-kb %ld %ld\n", t.rssKb, t.peakKb);
    std::fprintf(out, "heap-in-use-kb %ld\n", heapInUseKb());
    for (const ResidentMapping& m : residentMappings())
        if (m.rssKb >= minKb) std::fprintf(out, "mapping-kb %ld %ld %s\n", m.rssKb, m.anonKb, m.name.c_str());
    std::fflush(out);
}

}  // namespace app
