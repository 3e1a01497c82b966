// A panel that calls each bridge command with arguments the user can edit as JSON, and shows what
// came back. Include it after bridge.js; it adds itself to the end of the page's <main> (or body).
(function () {
  'use strict';
  var samples = [
    ['log', ['hello from the page']],
    ['showLog', []],
    ['start', []],
    ['chooseFile', ['Choose a file']],
    ['chooseFolder', ['Choose a folder']],
    ['revealFile', ['/tmp']],
    ['openURL', ['http://127.0.0.1/']],
    ['resizeTo', [640, 480]],
    ['newWin', ['about:blank']],
    ['openWin', ['Sample', 'about:blank', 'Sample window', 500, 400]],
    ['closeWin', []],
    ['checkUpdate', []],
    ['getUpdateInterval', []],
    ['setUpdateInterval', [86400]],
    ['dndFiles', []],
    ['alert', ['Hello']],
    ['confirm', ['Go on?']],
    ['prompt', ['Your name?', 'Ann']],
    ['textGet', ['k']],
    ['textSet', ['k', {a: 1}]],
    ['textDel', ['k']],
    ['winPropGet', ['k']],
    ['winPropSet', ['k', [1, 2]]],
    ['winPropDel', ['k']],
    ['startPageURL', []]
  ];

  function build() {
    var panel = document.createElement('fieldset');
    panel.id = 'commands';
    var legend = document.createElement('legend');
    legend.textContent = 'Bridge commands';
    panel.appendChild(legend);
    var answer = document.createElement('div');
    answer.style.fontFamily = 'monospace';
    answer.textContent = 'answer:';
    samples.forEach(function (sample) {
      var row = document.createElement('div');
      var button = document.createElement('button');
      button.textContent = sample[0];
      var args = document.createElement('input');
      args.style.width = '320px';
      args.value = JSON.stringify(sample[1]);
      button.addEventListener('click', function () {
        var parsed;
        try {
          parsed = JSON.parse(args.value);
        } catch (error) {
          answer.textContent = 'answer: ' + sample[0] + ': ' + error.message;
          return;
        }
        brevlan.call(sample[0], parsed).then(function (result) {
          answer.textContent = 'answer: ' + sample[0] + ' -> ' +
              (result === undefined ? '(no result)' : JSON.stringify(result));
        });
      });
      row.appendChild(button);
      row.appendChild(args);
      panel.appendChild(row);
    });
    panel.appendChild(answer);
    (document.querySelector('main') || document.body).appendChild(panel);
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', build);
  } else {
    build();
  }
})();
