// The non-scrolling region: the block "TQNonScroll" stays at the top of the
// window while the block "TQScroll" below it scrolls on its own. Without
// script the page simply scrolls as one.

function TQLayoutNonscroll() {
  var top = document.getElementById("TQNonScroll");
  var body = document.getElementById("TQScroll");
  if (!top || !body) return;
  var height = window.innerHeight || document.documentElement.clientHeight || document.body.clientHeight;
  document.body.style.margin = "0";
  document.body.style.overflow = "hidden";
  body.style.overflow = "auto";
  body.style.height = Math.max(height - top.offsetHeight, 0) + "px";
}

if (window.addEventListener) {
  window.addEventListener("load", TQLayoutNonscroll, false);
  window.addEventListener("resize", TQLayoutNonscroll, false);
} else if (window.attachEvent) {
  window.attachEvent("onload", TQLayoutNonscroll);
  window.attachEvent("onresize", TQLayoutNonscroll);
}
