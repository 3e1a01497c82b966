// Page side of the Brevlan bridge. A call first asks the program for its turn at the clipboard
// (shared by every window) and waits for the "brevlanturn" event; it then puts the JSON text of
// its argument array on the clipboard, navigates to "brevlan://<command>/" and waits for the
// program's "brevlanreturn" event; the result is then on the clipboard as JSON text (empty text:
// no result, or the call failed and the program showed why). The turn ends when the page has read
// the result, so no other window's call comes between. Calls run one at a time.
var brevlan = (function () {
  'use strict';
  var area = null;
  var queue = Promise.resolve();

  function clipboardArea() {
    if (area === null) {
      area = document.createElement('textarea');
      area.setAttribute('aria-hidden', 'true');
      area.style.cssText = 'position:fixed;left:-10000px;top:0;width:10px;height:10px;';
      (document.body || document.documentElement).appendChild(area);
    }
    return area;
  }

  function writeClipboard(text) {
    var box = clipboardArea();
    box.value = text;
    box.focus();
    box.select();
    document.execCommand('copy');
    // A long text left in the field would be laid out for nothing, which takes long.
    box.value = '';
  }

  function readClipboard() {
    var box = clipboardArea();
    box.value = '';
    box.focus();
    document.execCommand('paste');
    var text = box.value;
    box.value = '';
    return text;
  }

  // The hidden text area takes the focus for copy and paste; the element that had it gets it back.
  function giveFocusBack(previous) {
    var box = clipboardArea();
    if (previous && previous !== box && typeof previous.focus === 'function') {
      previous.focus();
    } else {
      box.blur();
    }
  }

  // Resolves once this window holds the turn; outside the program there is no turn to wait for.
  function takeTurn() {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.brevlanTurn) return Promise.resolve();
    return new Promise(function (resolve) {
      window.addEventListener('brevlanturn', function granted() {
        window.removeEventListener('brevlanturn', granted);
        resolve();
      });
      handlers.brevlanTurn.postMessage('');
    });
  }

  // The result is read inside the "brevlanreturn" listener itself: the turn ends right after it.
  function run(name, text) {
    return new Promise(function (resolve) {
      var previous = document.activeElement;
      window.addEventListener('brevlanreturn', function done() {
        window.removeEventListener('brevlanreturn', done);
        var text = readClipboard();
        giveFocusBack(previous);
        resolve(text === '' ? undefined : JSON.parse(text));
      });
      writeClipboard(text);
      window.location.href = 'brevlan://' + name + '/';
    });
  }

  // Calls `name` with `text` as it is on the clipboard; the promise gives the result, or
  // undefined when there is none.
  function callWithText(name, text) {
    var next = queue.then(takeTurn).then(function () { return run(name, text); });
    queue = next.catch(function () {});
    return next;
  }

  // Calls `name` with the array `args` (none: an empty array).
  function call(name, args) {
    return callWithText(name, JSON.stringify(args === undefined ? [] : args));
  }

  return { call: call, callWithText: callWithText };
})();
