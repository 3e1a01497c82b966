#include "windows/WebViewSignals.h"

#include "windows/BridgeCall.h"
#include "windows/ContentSecurityPolicy.h"

#include <wx/webview.h>

#include <webkit2/webkit2.h>

#include <string>

namespace brevlan {

namespace {

WebKitWebView* nativeView(wxWebView* view)
{
  return static_cast<WebKitWebView*>(view->GetNativeBackend());
}

wxString requestUrl(WebKitNavigationAction* action)
{
  return wxString::FromUTF8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
}

// Every document loaded in a sub-frame reports its address and whether it shares the main frame's
// origin, from a script world of its own that the page's scripts cannot reach, before any of the
// page's own scripts run. A document that cannot reach the main frame's (another origin, or an
// opaque one in a sandbox) is kept from the clipboard right there, before the program has heard
// of it: its copy, cut and paste events are stopped ahead of its own listeners and their default
// actions cancelled.
const char frameWorld[] = "brevlan-frames";
const char frameChannel[] = "brevlanFrame";
const char frameReport[] = R"(
(function () {
  if (window === window.top) return;
  var sameOriginAsTop = false;
  try { sameOriginAsTop = window.top.document !== null; } catch (error) {}
  if (!sameOriginAsTop) {
    ['copy', 'cut', 'paste'].forEach(function (name) {
      window.addEventListener(name, function (event) {
        event.stopImmediatePropagation();
        event.preventDefault();
      }, true);
    });
  }
  window.webkit.messageHandlers.brevlanFrame.postMessage(
      [String(document.URL), sameOriginAsTop]);
})();
)";

// The page side of the bridge asks for its turn here (window.webkit.messageHandlers.brevlanTurn).
const char turnChannel[] = "brevlanTurn";

wxString arrayItem(JSCValue* array, unsigned index)
{
  JSCValue* item = jsc_value_object_get_property_at_index(array, index);
  char* text = jsc_value_to_string(item);
  const wxString value = wxString::FromUTF8(text);
  g_free(text);
  g_object_unref(item);
  return value;
}

void onFrameReport(WebKitUserContentManager*, WebKitJavascriptResult* result, WebViewSignals* signals)
{
  JSCValue* report = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_array(report))
    return;
  signals->owner.subFrameLoaded(arrayItem(report, 0), arrayItem(report, 1) == "true");
}

void onTurnRequest(WebKitUserContentManager*, WebKitJavascriptResult*, WebViewSignals* signals)
{
  signals->owner.bridgeTurnRequested();
}

void watchSubFrames(WebKitWebView* webkit, WebViewSignals* signals)
{
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(webkit);
  webkit_user_content_manager_register_script_message_handler_in_world(manager, frameChannel, frameWorld);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(frameReport, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, frameWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  g_signal_connect(manager, "script-message-received::brevlanFrame", G_CALLBACK(onFrameReport), signals);
  webkit_user_content_manager_register_script_message_handler(manager, turnChannel);
  g_signal_connect(manager, "script-message-received::brevlanTurn", G_CALLBACK(onTurnRequest), signals);
}

// A page restored from the back/forward cache comes back with its frames alive and none of their
// documents loaded again, so nothing would report them: every return loads the page anew.
void loadEveryPageAnew(WebKitWebView* webkit)
{
  webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(webkit), FALSE);
}

// The toolkit's own handlers carry the toolkit's view as their data; ours replace them.
void disconnectToolkitHandler(WebKitWebView* native, const char* signal, wxWebView* view)
{
  g_signal_handlers_disconnect_matched(native, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                       g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW), 0, nullptr, nullptr, view);
}

// window.open asks for a view of its own; none is given, the owner decides what happens instead.
WebKitWebView* onCreate(WebKitWebView*, WebKitNavigationAction* action, WebViewSignals* signals)
{
  signals->owner.newWindowRequested(requestUrl(action));
  return nullptr;
}

// Refuses or passes on a navigation as the toolkit's navigating event decides.
gboolean decideNavigation(WebKitPolicyDecision* decision, WebViewSignals* signals)
{
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const wxString url = requestUrl(action);
  if (!isBridgeUrl(url))
    signals->owner.navigationStarting(url);
  if (isBridgeUrl(url) && !signals->owner.bridgeCallAllowed(url)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  const char* frameName = webkit_navigation_action_get_frame_name(action);
  wxWebViewEvent event(wxEVT_WEBVIEW_NAVIGATING, signals->view->GetId(), url,
                       frameName == nullptr ? wxString() : wxString::FromUTF8(frameName));
  event.SetEventObject(signals->view);
  signals->view->HandleWindowEvent(event);
  if (event.IsAllowed())
    return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A sandbox the response's policy sets without "allow-same-origin" gives the document an opaque
// origin, whatever its address.
bool opaqueBySandbox(WebKitURIResponse* response)
{
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr)
    return false;
  const char* policies = soup_message_headers_get_list(headers, "Content-Security-Policy");
  return policies != nullptr && sandboxesToOpaqueOrigin(policies);
}

// The document a frame is about to show came from the response's final address (after every
// redirect); the owner hears of it before WebKit lets the document commit.
gboolean decideResponse(WebKitPolicyDecision* decision, WebViewSignals* signals)
{
  WebKitResponsePolicyDecision* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
  signals->owner.documentArriving(wxString::FromUTF8(webkit_uri_response_get_uri(response)),
                                  webkit_response_policy_decision_is_main_frame_main_resource(responseDecision),
                                  opaqueBySandbox(response));
  return FALSE;
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        WebViewSignals* signals)
{
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: return decideNavigation(decision, signals);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: return decideResponse(decision, signals);
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      webkit_policy_decision_ignore(decision);
      signals->owner.newWindowRequested(requestUrl(action));
      return TRUE;
    }
    default: return FALSE;
  }
}

// WebKit reports the loads of the main frame only.
void onLoadChanged(WebKitWebView* native, WebKitLoadEvent event, WebViewSignals* signals)
{
  if (event != WEBKIT_LOAD_COMMITTED)
    return;
  const char* uri = webkit_web_view_get_uri(native);
  signals->owner.pageCommitted(uri == nullptr ? wxString() : wxString::FromUTF8(uri));
}

// A load that fails once committed leaves the document it committed; one that fails before (a
// network error, a stop, a response that became a download) leaves the page shown before.
gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError*, WebViewSignals* signals)
{
  if (event != WEBKIT_LOAD_COMMITTED && event != WEBKIT_LOAD_FINISHED)
    signals->owner.mainLoadAbandoned();
  return FALSE;
}

void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, WebViewSignals* signals)
{
  signals->owner.pageProcessEnded();
}

// Hands the end of a script run back to the caller of dispatchPageEvent.
struct ScriptDone {
  void (*done)(void* data);
  void* data;
};

void onScriptDone(GObject* view, GAsyncResult* result, gpointer data)
{
  auto* call = static_cast<ScriptDone*>(data);
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr)
    g_object_unref(value);
  call->done(call->data);
  delete call;
}

}  // namespace

WebViewSignals::WebViewSignals(wxWebView* view, WebViewOwner& owner) : view(view), owner(owner)
{
  WebKitWebView* webkit = nativeView(view);
  if (webkit == nullptr)
    return;
  native = webkit;
  g_object_add_weak_pointer(G_OBJECT(webkit), &native);
  disconnectToolkitHandler(webkit, "create", view);
  disconnectToolkitHandler(webkit, "decide-policy", view);
  g_signal_connect(webkit, "create", G_CALLBACK(onCreate), this);
  g_signal_connect(webkit, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(webkit, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(webkit, "load-failed", G_CALLBACK(onLoadFailed), this);
  g_signal_connect(webkit, "web-process-terminated", G_CALLBACK(onProcessTerminated), this);
  watchSubFrames(webkit, this);
  loadEveryPageAnew(webkit);
}

// The view outlives its window's own members; it must not call back into them.
WebViewSignals::~WebViewSignals()
{
  if (native == nullptr)
    return;
  g_signal_handlers_disconnect_by_data(native, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(static_cast<WebKitWebView*>(native)),
                                       this);
  g_object_remove_weak_pointer(G_OBJECT(native), &native);
}

void dispatchPageEvent(wxWebView* view, const char* name, void (*done)(void* data), void* data)
{
  WebKitWebView* native = nativeView(view);
  if (native == nullptr) {
    done(data);
    return;
  }
  const std::string script = std::string("window.dispatchEvent(new Event('") + name + "'));";
  webkit_web_view_evaluate_javascript(native, script.c_str(), -1, nullptr, nullptr, nullptr, onScriptDone,
                                      new ScriptDone{done, data});
}

void setScriptClipboardAccess(wxWebView* view, bool allowed)
{
  WebKitWebView* native = nativeView(view);
  if (native == nullptr)
    return;
  webkit_settings_set_javascript_can_access_clipboard(webkit_web_view_get_settings(native), allowed ? TRUE : FALSE);
}

}  // namespace brevlan
