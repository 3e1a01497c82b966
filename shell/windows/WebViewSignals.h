#pragma once
// What WebKit asks of a web window that the toolkit's web view does not answer soundly: requests
// for new windows (the toolkit hands WebKit back the same view, which ends the program), the
// policy for each navigation, the main frame's loads and the documents of the page's sub-frames
// (the toolkit does not tell which frame starts a navigation), and a page's request for its turn
// at the clipboard.

#include <wx/string.h>

class wxWebView;

namespace brevlan {

// The window that owns a web view, told what its page asks for.
class WebViewOwner {
public:
  virtual ~WebViewOwner() = default;
  // A page asked for a new window at `url` (window.open, a link or form with a new target).
  virtual void newWindowRequested(const wxString& url) = 0;
  // A "brevlan://" navigation, from any frame: true lets it reach the toolkit's navigating
  // event, false refuses it here.
  virtual bool bridgeCallAllowed(const wxString& url) = 0;
  // A frame of the page, main or sub-frame, is about to load `url` (asked before the load starts,
  // redirects too). WebKit waits for the answer, so what the owner changes here reaches the web
  // process before the document can run.
  virtual void navigationStarting(const wxString& url) = 0;
  // A frame is about to show the document that came from `url` (its response arrived; the
  // document has not committed, and WebKit waits for the answer). `mainFrame` tells whether it is
  // the main frame's; `opaque` whether the response puts the document in a sandbox of an opaque
  // origin.
  virtual void documentArriving(const wxString& url, bool mainFrame, bool opaque) = 0;
  // The main frame committed to showing `url`; the sub-frames of the page before are gone.
  virtual void pageCommitted(const wxString& url) = 0;
  // A load of the main frame ended before its document committed (it failed, was stopped or
  // became a download): the page shown stays.
  virtual void mainLoadAbandoned() = 0;
  // The web process that showed the page ended (it crashed or was killed); the page is gone.
  virtual void pageProcessEnded() = 0;
  // A sub-frame of the page loaded a document at `url`; `sameOriginAsTop` tells whether its origin
  // is the main frame's (false for another origin and for an opaque one, as in a sandbox).
  virtual void subFrameLoaded(const wxString& url, bool sameOriginAsTop) = 0;
  // The page asks for its turn at the clipboard, to make a bridge call.
  virtual void bridgeTurnRequested() = 0;
};

// Takes over the view's new-window, policy and commit signals for `owner` while it lives.
class WebViewSignals {
public:
  WebViewSignals(wxWebView* view, WebViewOwner& owner);
  ~WebViewSignals();
  WebViewSignals(const WebViewSignals&) = delete;
  WebViewSignals& operator=(const WebViewSignals&) = delete;

  wxWebView* const view;
  WebViewOwner& owner;

private:
  // The WebKit view, or null once it is gone.
  void* native = nullptr;
};

// Script access to the clipboard (execCommand copy and paste) on or off for the view's pages.
void setScriptClipboardAccess(wxWebView* view, bool allowed);

// Dispatches the event `name` on the main frame's window; `done` runs once every listener has
// returned (or the page is gone), with `data`.
void dispatchPageEvent(wxWebView* view, const char* name, void (*done)(void* data), void* data);

}  // namespace brevlan
