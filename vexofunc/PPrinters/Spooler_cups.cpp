/*
 * Implements the print-system calls on CUPS. DefaultResolution looks up a named queue and reads
 * the default of its printer-resolution attribute, turning dots per centimetre into dots per inch.
 * Submit builds a CUPS option list from JobOptions and hands one file to the queue as a job. Each
 * function frees what CUPS allocates for it before it returns.
 */
#include "PPrinters/Spooler.h"

#include <cups/cups.h>

#include <memory>
#include <string>

namespace spooler {

namespace {

struct DestsDeleter {
    int count;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};

} // namespace

int DefaultResolution(const std::string& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest) return 0;
    // cupsGetNamedDest gives a one-entry array, so the deleter frees a count of 1, including on
    // the early return when no info comes back.
    std::unique_ptr<cups_dest_t, DestsDeleter> owner(dest, DestsDeleter{1});
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) return 0;
    int dpi = 0;
    if (ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
        ipp_res_t units = IPP_RES_PER_INCH;
        int yres = 0;
        const int xres = ippGetResolution(attr, 0, &yres, &units);
        // Rounds dots per centimetre to the nearest dots per inch: 118 per cm gives
        // (118*254+50)/100 = 300.
        dpi = units == IPP_RES_PER_CM ? (xres * 254 + 50) / 100 : xres;
    }
    cupsFreeDestInfo(info);
    return dpi;
}

int Submit(const std::string& queue, const std::string& pdfFile, const std::string& jobName,
           const JobOptions& options, std::string& error) {
    cups_option_t* opts = nullptr;
    int n = 0;
    if (!options.Media.empty()) n = cupsAddOption("media", options.Media.c_str(), n, &opts);
    // Copies and collation are sent only for more than one copy; a single copy leaves both to the
    // queue's defaults.
    if (options.Copies > 1) {
        n = cupsAddOption("copies", std::to_string(options.Copies).c_str(), n, &opts);
        n = cupsAddOption("Collate", options.Collate ? "True" : "False", n, &opts);
    }
    if (options.Landscape) n = cupsAddOption("landscape", "", n, &opts);
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfFile.c_str(), jobName.c_str(), n, opts);
    cupsFreeOptions(n, opts);
    if (job == 0) error = cupsLastErrorString();
    return job;
}

} // namespace spooler
