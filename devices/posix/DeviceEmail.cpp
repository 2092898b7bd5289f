/*
 * Sends one e-mail per Send call through libcurl over SMTPS. Without an attachment it builds the
 * whole message text itself; with one, libcurl's MIME builder assembles the multipart message.
 * Small helpers decide whether a text may travel as 7-bit ASCII, base64-encode it otherwise, clean
 * addresses and header values, and format the Date header. Send reports progress through
 * SetProgress from libcurl's transfer callback. On failure it stores a readable reason plus
 * libcurl's detail with SetLastError and answers kSendFailed.
 */
#include "devices/posix/DeviceEmail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "devices/DeviceFileStorageBase.h"
#include "foundation/FilenameString.h"
#include "foundation/Modules.h"
#include "foundation/NativePath.h"
#include "foundation/TextConvert.h"

GB_MODULE(DeviceEmail)

namespace {

// The device's one object; constructing it at static initialisation runs curl_global_init.
cDeviceEmail gEmail;

// True only for text with no byte of 0x80 or above and no control character other than newline,
// carriage return and tab, and whose lines each stay at 990 characters or fewer; an empty text
// counts as plain.
bool IsPlainAscii(const std::string& text) {
  size_t line = 0;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (u < 0x20 && c != '\n' && c != '\r' && c != '\t')) return false;
    // SMTP lines may not exceed 998 characters.
    line = c == '\n' ? 0 : line + 1;
    if (line > 990) return false;
  }
  return true;
}

// Padded base64: each three bytes become four characters. A final single byte gives two characters
// and "==", a final pair three characters and "=". So 4 bytes give 8 characters ending in "==",
// and an empty input gives an empty string.
std::string Base64(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const u32 v =
        (static_cast<u8>(bytes[i]) << 16) | (static_cast<u8>(bytes[i + 1]) << 8) | static_cast<u8>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    u32 v = static_cast<u8>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<u8>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Lines of 76 characters, as MIME wants base64 bodies.
std::string Wrapped(const std::string& text) {
  std::string out;
  // Each 76-character slice, the last one shorter, ends in CRLF; an empty text gives nothing.
  for (size_t at = 0; at < text.size(); at += 76) out += text.substr(at, 76) + "\r\n";
  return out;
}

// Turns each bare LF into CRLF, leaves existing pairs alone and makes sure the text ends in CRLF:
// "a\nb" becomes "a\r\nb\r\n", and an empty body becomes a lone "\r\n".
std::string Crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

// A header value: as it is when plain, else an encoded word; line breaks never get into a header.
std::string HeaderText(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return IsPlainAscii(text) ? text : "=?UTF-8?B?" + Base64(text) + "?=";
}

// An address alone: a header or a command must not be steered by what the user typed.
std::string Address(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '<' || c == '>' || c == ',') c = ' ';
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Stamps +0000 because gmtime_r gives UTC; 64 bytes hold the fixed-width result.
std::string DateHeader() {
  char buffer[64] = {};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return buffer;
}

struct sUpload {
  std::string data;
  size_t at = 0;
};

// libcurl's read callback: copies at most size*count of the bytes not yet sent and advances the
// position. Once all are sent it answers 0, which ends the upload.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* context) {
  auto* upload = static_cast<sUpload*>(context);
  const size_t n = std::min(size * count, upload->data.size() - upload->at);
  std::memcpy(buffer, upload->data.data() + upload->at, n);
  upload->at += n;
  return n;
}

// Deleters that let unique_ptr release the libcurl handle, MIME tree and string lists on every
// return path of Send.
struct sCurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct sMimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct sListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

cDeviceEmail::cDeviceEmail() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  UpdateDebugName();
}

cDeviceEmail::~cDeviceEmail() = default;

int cDeviceEmail::OnProgress(void* context, long long sent) {
  auto* transfer = static_cast<sTransfer*>(context);
  // The clamp keeps the reported value within the total, which counts only body and attachment
  // bytes while libcurl counts all it sends. Answering 0 lets the transfer go on.
  transfer->device->SetProgress(static_cast<u32>(std::min<long long>(sent, transfer->total)), transfer->total);
  return 0;
}

std::string cDeviceEmail::PlainMessage(const std::string& from, const std::string& to, const std::string& subject,
                                       const std::string& body) {
  std::string message = "Date: " + DateHeader() + "\r\nFrom: <" + Address(from) + ">\r\nTo: <" + Address(to) +
                        ">\r\nSubject: " + HeaderText(subject) + "\r\nMIME-Version: 1.0\r\n";
  // A plain body goes as it is, in 7bit with CRLF line ends; any other body goes as base64 of its
  // UTF-8 bytes in 76-character lines.
  if (IsPlainAscii(body)) {
    message += "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + Crlf(body);
  } else {
    message +=
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + Wrapped(Base64(body));
  }
  return message;
}

i32 cDeviceEmail::Send(const sMessage& message) {
  const sEmailSettings& settings = Settings();
  std::unique_ptr<CURL, sCurlDeleter> curl(curl_easy_init());
  if (!curl) {
    SetLastError(u"The mail client could not start");
    return kSendFailed;
  }
  CURL* c = curl.get();
  char error[CURL_ERROR_SIZE] = {};
  const std::string url = "smtps://" + Utf16ToUtf8(settings.host) + ":" + std::to_string(settings.port);
  const std::string user = Utf16ToUtf8(settings.user);
  std::string password = Utf16ToUtf8(message.password);
  // An empty sender falls back to the account's user name.
  const std::string from = Address(Utf16ToUtf8(message.from.empty() ? settings.user : message.from));
  const std::string to = Address(Utf16ToUtf8(message.to));
  const std::string subject = Utf16ToUtf8(message.subject);
  const std::string body = Utf16ToUtf8(message.body);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  // Only smtps is allowed, so the transfer never switches to another protocol.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  const std::string ca = ToNativePath(settings.ca_file);
  if (!settings.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
  // One recipient only: Address has already turned commas into spaces, so the list holds the one
  // address.
  std::unique_ptr<curl_slist, sListDeleter> recipients(curl_slist_append(nullptr, ("<" + to + ">").c_str()));
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  // A server that stops answering is given up rather than waited for.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  // Fewer than 1 byte per second over 30 seconds aborts the transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);

  // The progress total starts at the body's size; with an attachment, its file size is added.
  u32 total = static_cast<u32>(body.size());
  sUpload upload;
  std::unique_ptr<curl_mime, sMimeDeleter> mime;
  std::unique_ptr<curl_slist, sListDeleter> headers;
  const std::string attachment = ToNativePath(message.attachment);
  if (message.attachment.empty()) {
    upload.data = PlainMessage(from, to, subject, body);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  } else {
    // The size is checked before any connection, so a missing file fails without contacting the
    // server.
    const i64 size = FileStorage().FileSize(message.attachment);
    if (size < 0) {
      SetLastError(u"The attachment is not there: " + ShownPath(message.attachment));
      return kSendFailed;
    }
    total += static_cast<u32>(size);
    curl_slist* list = nullptr;
    // These lines become the headers of the message libcurl builds from the MIME parts.
    list = curl_slist_append(list, ("Date: " + DateHeader()).c_str());
    list = curl_slist_append(list, ("From: <" + from + ">").c_str());
    list = curl_slist_append(list, ("To: <" + to + ">").c_str());
    list = curl_slist_append(list, ("Subject: " + HeaderText(subject)).c_str());
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    mime.reset(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const bool plain = IsPlainAscii(body);
    // Only plain text gets CRLF line ends here; a non-ASCII body goes to libcurl's base64 encoder
    // unchanged.
    const std::string crlf = plain ? Crlf(body) : body;
    curl_mime_data(text, crlf.c_str(), crlf.size());
    curl_mime_type(text, plain ? "text/plain; charset=us-ascii" : "text/plain; charset=UTF-8");
    curl_mime_encoder(text, plain ? "7bit" : "base64");
    curl_mimepart* file = curl_mime_addpart(mime.get());
    // libcurl reads the file during the transfer; the part's file name is the path's last
    // component.
    curl_mime_filedata(file, attachment.c_str());
    std::u16string name;
    (void)cFilenameString(message.attachment).FileName(name);
    curl_mime_filename(file, Utf16ToUtf8(name).c_str());
    curl_mime_type(file, "application/octet-stream");
    curl_mime_encoder(file, "base64");
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  }
  sTransfer state{this, total};
  SetProgress(0, total);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
  // The unary plus turns the captureless lambda into the plain function pointer that libcurl's
  // variadic setopt needs.
  curl_easy_setopt(
      c, CURLOPT_XFERINFOFUNCTION, +[](void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
        return OnProgress(context, static_cast<long long>(sent));
      });
  const CURLcode code = curl_easy_perform(c);
  // The password leaves memory with the transfer.
  std::memset(password.data(), 0, password.size());
  if (code == CURLE_OK) {
    SetProgress(total, total);
    return 0;
  }
  std::string why;
  // Maps the commonest libcurl failures to a sentence the user can act on; every other code
  // becomes "sending failed".
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      why = "the server's certificate could not be verified, nothing was sent";
      break;
    case CURLE_LOGIN_DENIED:
      why = "the server refused the account or the password";
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      why = "the server's name is not known";
      break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      why = "the server could not be reached";
      break;
    case CURLE_SEND_FAIL_REWIND:
    case CURLE_READ_ERROR:
      why = "the attachment could not be read";
      break;
    default:
      why = "sending failed";
      break;
  }
  // libcurl's error buffer names the specific cause and is preferred; when it is empty, the
  // generic text for the code is used.
  const std::string detail = error[0] != '\0' ? error : curl_easy_strerror(code);
  std::u16string text;
  (void)Utf8ToUtf16(why + " (" + detail + ")", text);
  SetLastError(text);
  return kSendFailed;
}
