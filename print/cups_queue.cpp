/*
 * Connects to the print server, looks up the queue, picks PDF or text for it and sends the
 * document as a job of one file. send_to_cups holds the connection and the destination and
 * releases both; submit works with them in between and releases only the destination info. A step
 * that fails leaves `sent` false and puts the cause in the message.
 */
#include "print/cups_queue.h"

#include <cups/cups.h>

#include <cstring>

namespace {

// The connection gets this long; a server that takes it and then stays
// silent holds send_to_cups for ever (libcups waits), so callers bound it.
constexpr int CONNECT_TIMEOUT_MS = 5000;

std::string last_error()
{
    const char* text = cupsLastErrorString();
    return text != nullptr && text[0] != '\0' ? text : "unknown error";
}

CupsResult failure(const std::string& queue, const std::string& cause)
{
    CupsResult r;
    r.queue = queue;
    r.message = cause;
    return r;
}

CupsResult submit(http_t* http, cups_dest_t* dest, const CupsDocument& document)
{
    // Taken from the destination, since the caller's name is empty when the default queue was
    // asked for.
    const std::string queue = dest->name;
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    if (info == nullptr) return failure(queue, "the printer does not answer: " + last_error());
    const bool takes_pdf = cupsCheckDestSupported(http, dest, info, "document-format", CUPS_FORMAT_PDF) != 0;
    const bool takes_text = cupsCheckDestSupported(http, dest, info, "document-format", CUPS_FORMAT_TEXT) != 0;
    // Text goes out only when the queue takes text and not PDF; a queue that reports neither still
    // gets the PDF.
    const bool as_text = !takes_pdf && takes_text;
    const std::string& data = as_text ? document.text : document.pdf;
    const char* format = as_text ? CUPS_FORMAT_TEXT : CUPS_FORMAT_PDF;

    // Starts out as a failure, so the branches below fill in only the message, and success alone
    // sets `sent`.
    CupsResult result = failure(queue, "");
    int job = 0;
    if (cupsCreateDestJob(http, dest, info, &job, document.title.c_str(), 0, nullptr) != IPP_STATUS_OK) {
        result.message = "the job was refused: " + last_error();
    } else if (cupsStartDestDocument(http, dest, info, job, document.title.c_str(), format, 0, nullptr, 1)
               != HTTP_STATUS_CONTINUE) {
        // The cause is read before the cancel, which is a request of its own and can replace the
        // last error. The job already exists on the server by now, so it is cancelled rather than
        // left there without its document.
        result.message = "the job could not be started: " + last_error();
        cupsCancelDestJob(http, dest, job);
    } else if (cupsWriteRequestData(http, data.data(), data.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDestDocument(http, dest, info);
        result.message = "the job could not be sent: " + last_error();
        cupsCancelDestJob(http, dest, job);
    } else if (cupsFinishDestDocument(http, dest, info) != IPP_STATUS_OK) {
        result.message = "the job was not accepted: " + last_error();
    } else {
        result.sent = true;
        // Job 42 on the queue "office", sent as PDF, reads "office-42 (PDF)".
        result.message = queue + "-" + std::to_string(job) + (as_text ? " (text)" : " (PDF)");
    }
    cupsFreeDestInfo(info);
    return result;
}

}  // namespace

CupsResult send_to_cups(const std::string& queue, const CupsDocument& document)
{
    const char* server = cupsServer();
    http_t* http =
        httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, CONNECT_TIMEOUT_MS, nullptr);
    if (http == nullptr)
        return failure(queue, std::string("no print server answers at ") + server + ": " + last_error());
    // A null name asks libcups for the default destination.
    cups_dest_t* dest = cupsGetNamedDest(http, queue.empty() ? nullptr : queue.c_str(), nullptr);
    CupsResult result;
    // libcups says "does not exist" also when the connection broke.
    const int broken = httpError(http);
    if (dest == nullptr && broken != 0) {
        result =
            failure(queue, std::string("the print server at ") + server + " did not answer: " + std::strerror(broken));
    } else if (dest == nullptr) {
        result = failure(queue, queue.empty() ? "the print server has no default printer"
                                              : "the print server has no printer '" + queue + "'");
    } else {
        result = submit(http, dest, document);
        cupsFreeDests(1, dest);
    }
    httpClose(http);
    return result;
}
