(function () {
  'use strict';

  // A picture stays fully shown at least this long, however short the pace:
  // the player's timer tick.
  var TICK_MS = 200;
  // Pictures kept loaded on either side of the one shown.
  var KEEP_AROUND = 3;
  var TOAST_MS = 1500;
  var TAP_PX = 12;
  var SWIPE_PX = 40;

  function byId(id) { return document.getElementById(id); }

  function finite(value, fallback) {
    return typeof value === 'number' && isFinite(value) && value >= 0 ? value : fallback;
  }

  function readShow() {
    var raw = {};
    try { raw = JSON.parse(byId('show-data').textContent) || {}; } catch (e) { raw = {}; }
    var list = Array.isArray(raw.pictures) ? raw.pictures : [];
    var pictures = [];
    for (var i = 0; i < list.length; i++) {
      if (list[i] && typeof list[i].src === 'string') {
        pictures.push({ src: list[i].src, name: typeof list[i].name === 'string' ? list[i].name : '' });
      }
    }
    return { pictures: pictures, seconds: finite(raw.seconds, 5), fade: finite(raw.fade, 2), names: raw.names === true };
  }

  var show = readShow();
  var count = show.pictures.length;
  var seconds = show.seconds;
  var fadeMs = show.fade * 1000;

  var stage = byId('stage');
  var endPage = byId('end');
  var endNote = byId('end-note');
  var again = byId('again');
  var toast = byId('toast');
  var help = byId('help');

  // A test drives time itself: with this fragment the page's clock stands
  // still until window.glimmerlyTestClock.advance(ms) moves it.
  var testClock = /(?:^#|&)glimmerly-test-clock(?:&|$)/.test(location.hash);
  var virtualNow = 0;
  function now() { return testClock ? virtualNow : performance.now(); }

  var slides = show.pictures.map(function (p) {
    return { src: p.src, name: p.name, state: 'idle', img: null };
  });

  var shown = -1;        // the picture on screen; -1 before the first and on the end page
  var anyShown = false;
  var slideStart = 0;    // when the shown picture's time began (the reveal counts into it)
  var lastSeen = 0;      // the time of the previous update
  var paused = false;
  var ended = false;
  var pending = null;    // { index, step }: the picture moved to, waiting for its file
  var below = null;      // the layer fully shown
  var above = null;      // the layer being revealed over it
  var revealStart = 0;
  var toastText = '';
  var toastUntil = -1;
  var timer = 0;
  var frame = 0;

  // ---- loading: a picture is put on screen only once it is loaded and decoded

  function load(i) {
    var s = slides[i];
    if (!s || s.state !== 'idle') return;
    s.state = 'loading';
    var img = new Image();
    img.alt = '';
    img.decoding = 'async';
    s.img = img;
    var settled = false;
    function done(ok) {
      if (settled || s.img !== img) return;  // released meanwhile
      settled = true;
      s.state = ok ? 'ready' : 'failed';
      if (!ok) s.img = null;
      act(settle);
    }
    img.onload = function () {
      if (img.naturalWidth === 0) { done(false); return; }
      if (typeof img.decode !== 'function') { done(true); return; }
      img.decode().then(function () { done(true); }, function () { done(img.naturalWidth > 0); });
    };
    img.onerror = function () { done(false); };
    img.src = s.src;
  }

  // Loads the pictures about to be needed and lets those far away go.
  function keepAround(centre) {
    for (var j = 0; j < count; j++) {
      var s = slides[j];
      if (Math.abs(j - centre) > KEEP_AROUND && s.state !== 'failed' && !(s.img && s.img.isConnected)) {
        if (s.img) { s.img.onload = null; s.img.onerror = null; }
        s.img = null;
        s.state = 'idle';
      }
    }
    load(centre + 1);
    load(centre + 2);
    load(centre - 1);
  }

  // ---- layers: the shown slide below, the next one revealed over it row by row

  function makeLayer(s) {
    var layer = document.createElement('div');
    layer.className = 'slide';
    layer.appendChild(s.img);
    if (show.names) {
      var caption = document.createElement('div');
      caption.className = 'caption';
      layer.appendChild(caption);
      layer.captionText = s.name;
    }
    stage.appendChild(layer);
    fitCaption(layer);
    return layer;
  }

  // The file name as it fits the window: shortened in the middle when wider.
  function fitCaption(layer) {
    var caption = layer.querySelector('.caption');
    if (!caption) return;
    var text = layer.captionText;
    caption.textContent = text;
    if (caption.scrollWidth <= caption.clientWidth) return;
    var chars = Array.from(text);
    for (var drop = 1; drop + 2 <= chars.length; drop++) {
      var keep = chars.length - drop;
      var head = Math.floor((keep + 1) / 2);
      caption.textContent = chars.slice(0, head).join('') + '\u2026' + chars.slice(head + drop).join('');
      if (caption.scrollWidth <= caption.clientWidth) return;
    }
    caption.textContent = '';
  }

  function setBelow(layer) {
    if (below && below !== layer && below.parentNode) below.parentNode.removeChild(below);
    below = layer;
    layer.style.clipPath = '';
  }

  function finishReveal() {
    if (!above) return;
    var layer = above;
    above = null;
    setBelow(layer);
  }

  function clearStage() {
    above = null;
    below = null;
    while (stage.firstChild) stage.removeChild(stage.firstChild);
  }

  // ---- the show

  function present(i, at) {
    if (i === shown) {  // already up: its time starts again
      slideStart = at;
      return;
    }
    if (ended) {
      ended = false;
      endPage.hidden = true;
    }
    finishReveal();
    var layer = makeLayer(slides[i]);
    if (shown < 0 || fadeMs <= 0) {
      setBelow(layer);  // the first picture comes at once, as the player shows it
    } else {
      layer.style.clipPath = 'inset(0 0 100% 0)';
      above = layer;
      revealStart = at;
    }
    shown = i;
    anyShown = true;
    slideStart = at;
    keepAround(i);
  }

  function finish() {
    clearStage();
    pending = null;
    shown = -1;
    ended = true;
    paused = false;
    toastUntil = -1;
    endNote.hidden = anyShown;
    endPage.hidden = false;
  }

  // Moves to the pending picture once it is loaded, passing over those
  // that failed; past the last one the show ends.
  function settle(at) {
    for (var tries = 0; pending && tries <= count; tries++) {
      var i = pending.index;
      if (i >= count) { finish(); return; }
      if (i < 0) i = pending.index = count - 1;
      var s = slides[i];
      if (s.state === 'failed') { pending.index = i + pending.step; continue; }
      if (s.state !== 'ready') { load(i); return; }
      pending = null;
      present(i, at);
      return;
    }
    if (pending) finish();  // none can be loaded
  }

  function moveTo(i, step, at) {
    pending = { index: i, step: step };
    settle(at);
  }

  function dueTime() {
    return slideStart + Math.max(seconds * 1000, fadeMs + TICK_MS);
  }

  // Brings the show up to time t: reveals that ended, pictures whose time is up.
  function update(t) {
    for (var guard = 0; guard <= count + 1000; guard++) {
      if (above && t >= revealStart + fadeMs) finishReveal();
      if (ended || paused || pending || shown < 0) break;
      var due = dueTime();
      if (t < due) break;
      moveTo(shown + 1, 1, Math.max(due, lastSeen));
      if (pending) break;
    }
    lastSeen = t;
    render(t);
  }

  function render(t) {
    if (above) {
      var height = stage.clientHeight;
      var rows = Math.floor((t - revealStart) / fadeMs * height);
      if (rows >= height) {
        finishReveal();
      } else {
        above.style.clipPath = 'inset(0 0 ' + (height - Math.max(rows, 0)) + 'px 0)';
      }
    }
    var text = t < toastUntil ? toastText : (paused ? 'Paused' : '');
    if (toast.textContent !== text) toast.textContent = text;
    toast.hidden = text === '';
  }

  function schedule() {
    if (testClock) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    if (frame) { cancelAnimationFrame(frame); frame = 0; }
    if (above) { frame = requestAnimationFrame(tick); return; }
    var t = now();
    var wake = Infinity;
    if (!ended && !paused && !pending && shown >= 0) wake = dueTime();
    if (toastUntil > t && toastUntil < wake) wake = toastUntil;
    if (wake < Infinity) timer = setTimeout(tick, Math.max(0, wake - t));
  }

  function tick() {
    timer = 0;
    frame = 0;
    update(now());
    schedule();
  }

  // Every input: catch up to now, act, show the result.
  function act(command) {
    var t = now();
    update(t);
    command(t);
    update(t);
    schedule();
  }

  function say(text, t) {
    toastText = text;
    toastUntil = t + TOAST_MS;
  }

  function pace(value, t) {
    seconds = Math.max(0, value);
    var shownValue = Math.round(seconds * 10) / 10;
    say(shownValue + (shownValue === 1 ? ' second' : ' seconds') + ' per picture', t);
  }

  function from() { return pending ? pending.index : shown; }

  function next(t) { if (!ended) moveTo(from() + 1, 1, t); }
  function previous(t) {
    var i = ended ? count : from();
    moveTo(i <= 0 ? count - 1 : i - 1, -1, t);
  }
  function first(t) { moveTo(0, 1, t); }
  function playAgain(t) {
    again.blur();
    if (ended) first(t);
  }
  function togglePause(t) {
    if (ended) { playAgain(t); return; }
    paused = !paused;
    if (paused) toastUntil = -1; else say('Playing', t);
  }

  // ---- full screen and key help

  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }
  function leaveFullscreen() {
    if (!fullscreenElement()) return;
    var exit = document.exitFullscreen || document.webkitExitFullscreen;
    if (exit) {
      var p = exit.call(document);
      if (p && p.catch) p.catch(function () {});
    }
  }
  function toggleFullscreen() {
    if (fullscreenElement()) { leaveFullscreen(); return; }
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request) {
      var p = request.call(root);
      if (p && p.catch) p.catch(function () {});
    }
  }

  // ---- input

  document.addEventListener('keydown', function (e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    var k = e.key;
    if (!help.hidden && (k === 'Escape' || k === 'Esc' || k === '?' || k === '/')) {
      help.hidden = true;
      e.preventDefault();
      return;
    }
    var handled = true;
    switch (k) {
      case ' ': case 'Spacebar': act(togglePause); break;
      case 'ArrowDown': case 'Down': act(next); break;
      case 'ArrowUp': case 'Up': act(previous); break;
      case 'ArrowLeft': case 'Left': act(function (t) { pace(seconds + 2, t); }); break;
      case 'ArrowRight': case 'Right': act(function (t) { pace(seconds - 2, t); }); break;
      case 'Home': act(first); break;
      case 'Enter': if (ended) act(playAgain); else handled = false; break;
      case 'f': case 'F': toggleFullscreen(); break;
      case '?': case '/': help.hidden = false; break;
      case 'Escape': case 'Esc': leaveFullscreen(); break;
      default:
        if (k && k.length === 1 && k >= '0' && k <= '9') {
          act(function (t) { pace(Number(k), t); });
        } else {
          handled = false;
        }
    }
    if (handled) e.preventDefault();
  });

  stage.addEventListener('click', function (e) { if (e.button === 0) act(next); });
  again.addEventListener('click', function (e) { e.stopPropagation(); act(playAgain); });
  help.addEventListener('click', function () { help.hidden = true; });

  // A tap is the next picture; a swipe to the left the next, to the right
  // the previous. A tap's own click does not count twice.
  var touch = null;
  stage.addEventListener('touchstart', function (e) {
    if (e.touches.length !== 1) { touch = null; return; }
    touch = { x: e.touches[0].clientX, y: e.touches[0].clientY };
  }, { passive: true });
  stage.addEventListener('touchmove', function (e) {
    if (e.touches.length > 1) touch = null;
  }, { passive: true });
  stage.addEventListener('touchend', function (e) {
    if (!touch || e.touches.length > 0) return;
    var end = e.changedTouches[0];
    var dx = end.clientX - touch.x;
    var dy = end.clientY - touch.y;
    touch = null;
    if (e.cancelable) e.preventDefault();
    if (Math.abs(dx) >= SWIPE_PX && Math.abs(dx) > Math.abs(dy)) {
      act(dx < 0 ? next : previous);
    } else if (Math.abs(dx) < TAP_PX && Math.abs(dy) < TAP_PX) {
      act(next);
    }
  }, { passive: false });

  window.addEventListener('resize', function () {
    if (below) fitCaption(below);
    if (above) fitCaption(above);
    render(now());
  });

  if (testClock) {
    window.glimmerlyTestClock = {
      advance: function (ms) {
        virtualNow += ms;
        update(virtualNow);
        return this.state();
      },
      state: function () {
        return {
          now: virtualNow, shown: shown, ended: ended, paused: paused, seconds: seconds,
          pending: pending ? pending.index : null, revealing: above !== null,
          pictures: slides.map(function (s) { return s.state; })
        };
      }
    };
  }

  if (count === 0) {
    finish();
  } else {
    act(function (t) { lastSeen = t; moveTo(0, 1, t); });
  }
})();
