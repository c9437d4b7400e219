// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall_server.h"

#include "hall_boards.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QUrlQuery>

namespace {

// Serves the hall's boards to browsers as two fixed pages and the JSON they poll. A page loads
// once, then its script fetches the JSON, rebuilds its rows or bar from it and sets the next fetch
// a second after the last one ended, so requests of one page do not pile up. Each JSON request
// reads the boards afresh through the reference given at construction; nothing is cached here. The
// scripts depend on the key names written below and on those inside the clocks' own states, so
// these must change together.
const char kHallPage[] = R"(<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>大会本部</title>
<style>
body{background:#111;color:#eee;font-family:sans-serif;margin:0;padding:1vw}
table{width:100%;border-collapse:collapse;table-layout:fixed;font-size:clamp(16px,2.6vw,40px)}
td{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.no{width:6%}.name{width:17%}.time{width:14%}.tesu{width:11%}.state{width:21%}
@media (max-width:700px){table{font-size:13px}td,th{padding:.15em .15em}
.no{width:6%}.name{width:12%}.time{width:19%}.tesu{width:10%}.state{width:22%}}
th{font-size:60%;color:#aaa;text-align:left}td,th{padding:.15em .4em;border-bottom:1px solid #333}
.fig{font-variant-numeric:tabular-nums}.move{color:#ff0}.off{color:#f66}
</style></head><body>
<table><colgroup><col class="no"><col class="name"><col class="time"><col class="name"><col class="time"><col class="tesu"><col class="state"></colgroup><thead><tr><th>盤</th><th>先手</th><th>時間</th><th>後手</th><th>時間</th><th>手数</th><th>状態</th></tr></thead>
<tbody id="rows"></tbody></table>
<script>
const phases={ready:"対局前",running:"対局中",paused:"停止中",timeover:"時間切れ",ended:"終局"};
function cell(tr,text,cls){const td=document.createElement("td");td.textContent=text;if(cls)td.className=cls;tr.appendChild(td);}
function name(c){const i=(c||"").indexOf(" ");return i<0?(c||""):c.slice(i+1);}
async function tick(){
  try{
    const r=await fetch("/hall.json",{cache:"no-store"});const d=await r.json();
    const rows=document.getElementById("rows");rows.textContent="";
    for(const b of d.boards){
      const s=b.state||{sides:[{},{}]};const tr=document.createElement("tr");
      cell(tr,b.board);
      for(const i of [0,1]){cell(tr,name(s.sides[i].caption));cell(tr,s.sides[i].figures||"",s.teban===i?"fig move":"fig");}
      cell(tr,(s.tesu||0)+"手");
      const state=b.conflict?"盤番号が重複":(b.online===false?"オフライン":(phases[s.phase]||""));
      cell(tr,state,b.online===false||b.conflict?"off":"");
      rows.appendChild(tr);
    }
  }catch(e){}
  setTimeout(tick,1000);
}
tick();
</script></body></html>
)";

// The board number comes from the page's own address. The bar is emptied only after a good reply
// has been parsed, so a 404 or a failed fetch leaves the last figures on screen, and the next try
// follows a second later all the same.
const char kOverlayPage[] = R"(<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>盤</title>
<style>
html,body{background:transparent;margin:0;font-family:sans-serif}
#bar{display:inline-flex;gap:1em;background:rgba(0,0,0,.75);color:#fff;padding:.3em .8em;font-size:32px;border-radius:.3em}
.fig{font-variant-numeric:tabular-nums}.move{color:#ff0}
</style></head><body><div id="bar"></div>
<script>
const board=new URLSearchParams(location.search).get("board");
function span(text,cls){const s=document.createElement("span");s.textContent=text;if(cls)s.className=cls;return s;}
async function tick(){
  try{
    const r=await fetch("/board.json?board="+encodeURIComponent(board),{cache:"no-store"});
    const bar=document.getElementById("bar");
    if(r.ok){
      const b=await r.json();const s=b.state||{sides:[{},{}]};bar.textContent="";
      bar.appendChild(span("第"+b.board+"盤"));
      for(const i of [0,1]){bar.appendChild(span(s.sides[i].caption||""));bar.appendChild(span(s.sides[i].figures||"",s.teban===i?"fig move":"fig"));}
      bar.appendChild(span((s.tesu||0)+"手"));
      if(b.online===false)bar.appendChild(span("オフライン"));
    }
  }catch(e){}
  setTimeout(tick,1000);
}
tick();
</script></body></html>
)";

// Builds one board's object by hand. A board of which nothing is known but its number gives
// {"board":3,"online":null,"conflict":false,"state":null}; the pages show offline only for false,
// so null must stay apart from it.
QByteArray Entry(const HallBoard& b)
{
    QByteArray out = "{\"board\":" + QByteArray::number(b.board);
    out += ",\"online\":";
    out += b.onlineKnown ? (b.online ? "true" : "false") : "null";
    out += ",\"conflict\":";
    out += b.conflict ? "true" : "false";
    // The clock's own JSON, checked when it arrived.
    out += ",\"state\":" + (b.hasState ? QByteArray::fromStdString(b.stateJson) : QByteArray("null"));
    return out + "}";
}

// The figures change by the second, so a browser must not answer the next poll from its cache.
QHttpServerResponse Json(const QByteArray& body)
{
    QHttpServerResponse r("application/json", body);
    r.setHeader("Cache-Control", "no-store");
    return r;
}

} // namespace

// Keeps a reference, not a copy: the boards must live as long as requests can be answered.
HallServer::HallServer(const HallBoards& boards, QObject* parent) : QObject(parent), boards_(boards) {}

// Defined here, where QHttpServer is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
HallServer::~HallServer() = default;

// Sets up a new server with its routes and only then listens, so the first request already finds
// them. Calling it again replaces the server before.
quint16 HallServer::Listen(quint16 port)
{
    server_ = std::make_unique<QHttpServer>();
    using Method = QHttpServerRequest::Method;
    server_->route("/hall", Method::Get, [] { return QHttpServerResponse("text/html; charset=utf-8", QByteArray(kHallPage)); });
    server_->route("/overlay", Method::Get,
                   [] { return QHttpServerResponse("text/html; charset=utf-8", QByteArray(kOverlayPage)); });
    server_->route("/hall.json", Method::Get, [this] { return Json(HallJson(boards_)); });
    server_->route("/board.json", Method::Get, [this](const QHttpServerRequest& request) {
        bool ok = false;
        // A missing or non-numeric board leaves ok false. That and a number the hall has not heard
        // of both end as an empty body, which becomes a 404, the reply the overlay page takes as
        // nothing new.
        const int board = QUrlQuery(request.url()).queryItemValue(QStringLiteral("board")).toInt(&ok);
        const QByteArray body = ok ? BoardJson(boards_, board) : QByteArray();
        if (body.isEmpty())
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return Json(body);
    });
    // Bound to the loopback address, so other machines cannot reach the pages directly.
    const quint16 bound = server_->listen(QHostAddress::LocalHost, port);
    // After a failed listen no idle server is kept, and the caller learns of it by the 0.
    if (bound == 0)
        server_.reset();
    return bound;
}

// Joins the entries in board order with commas between them only. With no boards it gives
// {"boards":[]}, which the page shows as an empty table.
QByteArray HallServer::HallJson(const HallBoards& boards)
{
    QByteArray out = "{\"boards\":[";
    bool first = true;
    for (const HallBoard& b : boards.InOrder()) {
        if (!first)
            out += ',';
        first = false;
        out += Entry(b);
    }
    return out + "]}";
}

// Nothing is returned only for an unknown board, since an entry always has at least its braces;
// the route relies on this to tell the two apart.
QByteArray HallServer::BoardJson(const HallBoards& boards, int board)
{
    for (const HallBoard& b : boards.InOrder())
        if (b.board == board)
            return Entry(b);
    return {};
}
