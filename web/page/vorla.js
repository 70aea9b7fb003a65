// The page around the browser game: it mounts the player's storage, asks the
// name on the first visit, fetches the replay to watch, starts the game, keeps
// the canvas fitted to the window, and lets the sound start on the first key.
(function () {
  'use strict';
  var WIDTH = 600, HEIGHT = 492;           // the game's own window, in pixels
  var FOLDER = '/vorla';                    // the game folder (app/web_page.h)
  var MAX_REPLAY = 1 << 20;                 // far above any real replay
  var version = document.documentElement.getAttribute('data-version') || '';
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var statusLine = document.getElementById('status');
  var note = document.getElementById('note'), noteText = document.getElementById('note-text');

  function say(text) { statusLine.textContent = text; }
  function show(html) { noteText.innerHTML = html; note.style.display = 'flex'; }
  note.addEventListener('click', function (event) {
    if (event.target.hasAttribute('data-reload')) location.reload();
  });

  // Watch mode: ?watch=<id>, or a page served at /watch/<id>.
  var match = /\/watch\/(\d{1,18})\/?$/.exec(location.pathname);
  var watchId = new URLSearchParams(location.search).get('watch') || (match && match[1]);
  if (watchId !== null && !/^\d{1,18}$/.test(watchId)) watchId = 'bad';

  // The canvas keeps the game's aspect and fills as much of the stage as it can.
  var replayLabel = document.getElementById('replay');
  function fit() {
    var w = stage.clientWidth, h = stage.clientHeight;
    var scale = Math.min(w / WIDTH, h / HEIGHT);
    var cw = Math.max(1, Math.floor(WIDTH * scale)), ch = Math.max(1, Math.floor(HEIGHT * scale));
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    // A watched game says so in its corner.
    replayLabel.style.left = Math.floor((w - cw) / 2) + 'px';
    replayLabel.style.bottom = Math.floor((h - ch) / 2) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();

  document.getElementById('fullscreen').addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
    canvas.focus();
  });

  // Browsers keep sound off until the player does something: the first key
  // or click lets it start (and any later one, until it runs).
  function unlockSound() {
    var sdl = Module.SDL2, ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== 'running' && ctx.resume) ctx.resume();
  }
  ['keydown', 'pointerdown', 'touchend'].forEach(function (type) {
    window.addEventListener(type, unlockSound, true);
  });

  // --- The player's files in IndexedDB --------------------------------------
  // The game folder holds the shipped data (links into /data, which the loader
  // fills) beside the player's files. Only the player's files are stored.
  var persisting = false, persistAgain = false;
  // Until the stored files are read back, nothing is written to the storage:
  // a write then would take the half-read folder for the whole and delete
  // the rest from the storage.
  var storageRead = false;
  function persist() {
    if (watchId !== null || !storageRead) return;
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    FS.syncfs(false, function (err) {
      persisting = false;
      if (err) say('无法保存到浏览器存储：' + err);
      if (persistAgain) { persistAgain = false; persist(); }
    });
  }

  function inFolder(path) { return typeof path === 'string' && path.indexOf(FOLDER + '/') === 0; }

  function shipped(path) {
    var first = path.slice(FOLDER.length + 1).split('/')[0];
    try { return FS.isLink(FS.lstat(FOLDER + '/' + first).mode); } catch (e) { return false; }
  }

  function watchWrites() {
    var IDBFS = FS.filesystems.IDBFS;
    // One exchange with the storage at a time, in the order asked: the game's
    // own fsync and the page's writes would otherwise compare the folder with
    // the storage at the same time and undo each other's changes.
    var exchange = IDBFS.syncfs, queue = Promise.resolve();
    IDBFS.syncfs = function (mount, populate, callback) {
      // Nothing is written before the stored files were read back whole.
      if (!populate && !storageRead) { callback(null); return; }
      queue = queue.then(function () {
        return new Promise(function (done) {
          exchange.call(IDBFS, mount, populate, function (err) { done(); callback(err); });
        });
      });
    };
    var localSet = IDBFS.getLocalSet;
    IDBFS.getLocalSet = function (mount, callback) {
      localSet.call(IDBFS, mount, function (err, set) {
        if (err) return callback(err);
        Object.keys(set.entries).forEach(function (p) { if (shipped(p)) delete set.entries[p]; });
        callback(null, set);
      });
    };
    // Every change the game makes in its folder goes to the storage at once.
    var close = FS.close;
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && inFolder(stream.path);
      var result = close.apply(FS, arguments);
      if (wrote) persist();
      return result;
    };
    ['rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path) {
        var result = original.apply(FS, arguments);
        if (inFolder(path)) persist();
        return result;
      };
    });
    window.addEventListener('pagehide', persist);
  }

  function prepareFolder() {
    // The ranking server is the page's own: the Options screen names it, and
    // the game's requests go to it (only their paths are sent, see fetch_request).
    ENV.VORLA_RANKING_HOST = location.host;
    FS.mkdir(FOLDER);
    if (watchId !== null) { linkData(); return; }
    watchWrites();
    FS.mount(FS.filesystems.IDBFS, {}, FOLDER);
    addRunDependency('vorla-storage');
    FS.syncfs(true, function (err) {
      if (err) say('浏览器存储不可用，成绩不会保留：' + err);
      storageRead = !err;
      linkData();
      removeRunDependency('vorla-storage');
    });
  }

  function linkData() {
    ['picture', 'BGM', 'SE', 'filecheck.dat'].forEach(function (name) {
      var at = FOLDER + '/' + name;
      try { FS.unlink(at); } catch (e) { /* not there yet */ }
      try { FS.symlink('/data/' + name, at); } catch (e) { say('游戏数据无法放入游戏目录：' + name); }
    });
  }

  // --- Starting -----------------------------------------------------------
  function start(args) {
    say(watchId !== null ? '回放' : '');
    canvas.focus();
    try { Module.callMain(args); } catch (e) { if (e !== 'unwind') throw e; }
  }

  function askName(then) {
    var ask = document.getElementById('ask'), form = document.getElementById('ask-form');
    var input = document.getElementById('name'), problem = document.getElementById('problem');
    var busy = false;
    ask.style.display = 'flex';
    say('第一次来：请输入你的名字');
    input.focus();
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      if (busy) return;
      busy = true;
      // Saving waits for the storage (the game's file writes end with fsync),
      // so the answer comes back later.
      Module.ccall('vorla_save_name', 'string', ['string'], [input.value], {async: true}).then(function (why) {
        busy = false;
        if (why) { problem.textContent = why; input.focus(); return; }
        ask.style.display = 'none';
        persist();
        then();
      });
    });
  }

  function watch() {
    if (watchId === 'bad') { show('这个回放地址不对。<br><a href="/">回到排行榜</a>'); return; }
    say('正在取回放 ' + watchId + '…');
    fetch('/replays/' + watchId + '.vrp', {cache: 'no-store', credentials: 'same-origin'})
      .then(function (r) {
        if (!r.ok) throw new Error(r.status === 404 ? '没有这个回放' : '服务器回答 ' + r.status);
        return r.arrayBuffer();
      })
      .then(function (bytes) {
        if (bytes.byteLength === 0 || bytes.byteLength > MAX_REPLAY) throw new Error('回放文件的大小不对');
        FS.writeFile('/tmp/watch.vrp', new Uint8Array(bytes));
        replayLabel.style.display = 'block';
        start(['--replay', '/tmp/watch.vrp']);
      })
      .catch(function (e) {
        show('无法播放回放 ' + watchId + '：' + e.message + '<br><a href="/">回到排行榜</a>');
        say('');
      });
  }

  var Module = window.Module = {
    canvas: canvas,
    noInitialRun: true,
    locateFile: function (path) { return path + (version ? '?v=' + version : ''); },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.warn(text);
      if (/^Vorla: /.test(text)) say(text.slice(7));
    },
    setStatus: function (text) { if (text) say(text.replace(/\(\d+\/\d+\)/, '').trim() || '正在载入…'); },
    preRun: [prepareFolder],
    onRuntimeInitialized: function () {
      if (watchId !== null) { watch(); return; }
      if (Module.ccall('vorla_stored_name', 'string', [], [])) start([]);
      else askName(function () { start([]); });
    },
    onGameReady: function () {
      Module.vorlaReadyAt = performance.now();  // for the page's benchmark
      note.style.display = 'none';
      window.dispatchEvent(new Event('resize'));  // the game's canvas takes the fitted size
      canvas.focus();
    },
    onGameEnded: function (status) {
      persist();
      replayLabel.style.display = 'none';
      if (watchId !== null && status === 0)
        show('回放结束。<br><button type="button" data-reload>再看一遍</button> · <a href="/">回到排行榜</a>');
      else if (status === 0)
        show('游戏已退出。<br><button type="button" data-reload>再玩一次</button>');
      else
        show('游戏无法继续（' + (statusLine.textContent || '状态 ' + status) + '）。<br>' +
             '<button type="button" data-reload>重新载入</button>');
    }
  };

  var script = document.createElement('script');
  script.src = 'game.js' + (version ? '?v=' + version : '');
  script.onerror = function () { say('无法载入游戏（game.js）'); };
  document.body.appendChild(script);
})();
