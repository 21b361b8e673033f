#pragma once
// What the printer object asks of the operating system's print system beyond Qt: the resolution a queue
// prints at, and handing it a finished document as one job. One implementation per print system.

#include <string>

namespace spooler {

// The queue's own default resolution in dots per inch, 0 when it does not say.
int DefaultResolution(const std::string& queue);

struct JobOptions {
    int Copies = 1;
    bool Collate = true;
    bool Landscape = false;
    std::string Media; // the page size's key, such as A4
};

// Sends the PDF file as one job named jobName (UTF-8). Gives the job's number, or 0 with the print system's
// reason in error.
int Submit(const std::string& queue, const std::string& pdfFile, const std::string& jobName,
           const JobOptions& options, std::string& error);

} // namespace spooler
