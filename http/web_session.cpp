// http/web_session.cpp
//
// The share and the locks libcurl asks for around each shared cache. The
// locks live in the heap block the share points at, so moving a WebSession
// moves the pointer and never the mutexes.
#include "http/web_session.h"

#include <array>
#include <mutex>
#include <utility>

#include "http/curl_holder.h"

namespace gavrel {

struct WebSession::Impl {
  CURLSH* share = nullptr;
  // One mutex per kind of shared data libcurl names (curl_lock_data).
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  // The last file of roots read, as read.
  std::string rootsPath;
  FileStamp rootsStamp;
  std::string roots;

  CURLM* spareMulti = nullptr;

  ~Impl() {
    if (spareMulti != nullptr) curl_multi_cleanup(spareMulti);
    if (share != nullptr) curl_share_cleanup(share);
  }
};

namespace {

extern "C" void LockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  auto* locks = static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user);
  // libcurl may pass any curl_lock_data value; one outside the array locks nothing, and the
  // matching UnlockShare skips the same value, so the pair stays balanced.
  if (data >= 0 && data < CURL_LOCK_DATA_LAST) (*locks)[data].lock();
}

extern "C" void UnlockShare(CURL*, curl_lock_data data, void* user) {
  auto* locks = static_cast<std::array<std::mutex, CURL_LOCK_DATA_LAST>*>(user);
  if (data >= 0 && data < CURL_LOCK_DATA_LAST) (*locks)[data].unlock();
}

}  // namespace

// impl_ is made even when libcurl is not ready or the share fails, so such a session has a null
// share and Valid() is false, while the multi and roots caching still work.
WebSession::WebSession() : impl_(std::make_unique<Impl>()) {
  if (!CurlReady()) return;
  CURLSH* share = curl_share_init();
  if (share == nullptr) return;
  // The lock functions and their user data are set before any kind of data is shared. If any
  // option fails, the half-built share is cleaned up and impl_->share stays null.
  bool ok = curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &LockShare) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &UnlockShare) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_USERDATA, &impl_->locks) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK;
  if (!ok) {
    curl_share_cleanup(share);
    return;
  }
  impl_->share = share;
}

WebSession::~WebSession() = default;
WebSession::WebSession(WebSession&& other) noexcept = default;
WebSession& WebSession::operator=(WebSession&& other) noexcept = default;

// A moved-from session has a null impl_, so this check also covers that case.
bool WebSession::Valid() const { return impl_ != nullptr && impl_->share != nullptr; }

CURLSH* WebSession::Share() const { return Valid() ? impl_->share : nullptr; }

CURLM* WebSession::TakeMulti() {
  if (impl_ == nullptr) return nullptr;
  // The kept handle is swapped out for nullptr, so the same multi handle is never handed to two
  // calls.
  return std::exchange(impl_->spareMulti, nullptr);
}

void WebSession::KeepMulti(CURLM* multi) {
  if (multi == nullptr) return;
  if (impl_ == nullptr) {
    curl_multi_cleanup(multi);
    return;
  }
  // At most one handle is kept: an earlier one is cleaned up here rather than leaked.
  if (impl_->spareMulti != nullptr) curl_multi_cleanup(impl_->spareMulti);
  impl_->spareMulti = multi;
}

const std::string* WebSession::KeptRoots(const std::string& path, const FileStamp& stamp) const {
  // An empty rootsPath means nothing has been kept yet. A hit needs both the same path and an
  // equal stamp. For example, the same path with a changed size returns nullptr, and the caller
  // reads the file again.
  if (impl_ == nullptr || impl_->rootsPath.empty() || impl_->rootsPath != path ||
      !(impl_->rootsStamp == stamp))
    return nullptr;
  // The pointer stays valid until the next KeepRoots replaces the string or the session is
  // destroyed.
  return &impl_->roots;
}

void WebSession::KeepRoots(const std::string& path, const FileStamp& stamp, std::string pem) {
  if (impl_ == nullptr) return;
  impl_->rootsPath = path;
  impl_->rootsStamp = stamp;
  impl_->roots = std::move(pem);
}

}  // namespace gavrel
