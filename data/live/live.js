// The live pages: each state the clock pushes is shown as it comes. The connection is
// opened again by itself when the clock went away and comes back.
"use strict";
(function () {
  const phaseTexts = {
    ready: "対局開始前",
    running: "対局中",
    paused: "一時停止中",
    timeover: "時間切れ",
    ended: "終局",
  };
  const phases = Object.keys(phaseTexts);

  function fill(root, name, text) {
    for (const el of root.querySelectorAll('[data-field="' + name + '"]'))
      if (el.textContent !== text) el.textContent = text;
  }

  function show(state) {
    const body = document.body;
    for (const p of phases) body.classList.toggle("phase-" + p, p === state.phase);
    body.classList.toggle("gote-left", state.senteOnLeft === false);
    fill(document, "title", state.title);
    if (state.title) document.title = state.title + " - くれない";
    fill(document, "phaseText", phaseTexts[state.phase] || "");
    fill(document, "tesuText", state.tesuText);
    fill(document, "mainTime", state.mainTime);
    fill(document, "controlCaption", state.controlCaption);
    fill(document, "controlValue", state.controlValue);
    for (const el of document.querySelectorAll(".side[data-side]")) {
      const s = state.sides[Number(el.dataset.side)];
      if (!s) continue;
      fill(el, "caption", s.caption);
      fill(el, "figures", s.figures);
      fill(el, "usedLine", s.usedLine);
      let turn = "";
      if (s.toMove) turn = state.phase === "timeover" || state.phase === "ended" ? "時間切れ" : "手番";
      fill(el, "turn", turn);
      el.classList.toggle("to-move", s.toMove);
      el.classList.toggle("under-limit", s.underLimit);
      el.style.setProperty("--panel", s.panel);
      el.style.setProperty("--numbers", s.numbers);
    }
  }

  function setOnline(online) {
    document.body.classList.toggle("offline", !online);
  }

  // After each failed attempt the page waits twice as long, up to 15 s, and a little
  // more or less at random: many pages of a clock that is gone or refuses them must not
  // keep it busy, nor all come back in the same second.
  let failures = 0;

  function retryDelay() {
    const base = Math.min(15000, 1000 * Math.pow(2, failures));
    failures += 1;
    return base * (0.8 + 0.4 * Math.random());
  }

  function connect() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const ws = new WebSocket(scheme + location.host + "/push" + location.search);
    ws.onopen = function () { setOnline(true); };
    ws.onmessage = function (event) {
      failures = 0;
      try {
        show(JSON.parse(event.data));
        setOnline(true);
      } catch (e) {
        // A message that is not a state is ignored.
      }
    };
    ws.onclose = function () {
      setOnline(false);
      setTimeout(connect, retryDelay());
    };
  }
  connect();
})();
