// TQFlyoverPopups.js - flyover popups: a popup's text shows beside its link
// while the mouse rests on the link. The compile fills in the theme's values.
var TQFlyoverShowArrow = [$SHOW_ARROW];
var TQFlyoverDownArrow = "[$DOWN_ARROW]";
var TQFlyoverUpArrow = "[$UP_ARROW]";
var TQFlyoverArrowHeight = [$ARROW_HEIGHT_TO_REVEAL];
var TQFlyoverDistance = [$DISTANCE_FROM_LINK];
var TQFlyoverOperaAdjustment = [$OPERA_ADJUSTMENT];
var TQFlyoverIEAdjustment = [$IE_ADJUSTMENT];

var TQFlyoverShown = null;
var TQFlyoverArrowImage = null;
var TQFlyoverLastTarget = null;

if (document.addEventListener) {
  document.addEventListener("mouseover", function (e) { TQFlyoverLastTarget = e.target; }, true);
}

function TQFlyoverLink() {
  var element = (window.event && (window.event.srcElement || window.event.target)) || TQFlyoverLastTarget;
  while (element && element.tagName && element.tagName.toUpperCase() != "A" && element.tagName.toUpperCase() != "AREA") {
    element = element.parentNode;
  }
  return element && element.getBoundingClientRect ? element : null;
}

function TQDisplayFlyoverPopup(id, width) {
  TQHideFlyoverPopup();
  var popup = document.getElementById(id);
  if (!popup) return;
  var scrollX = window.pageXOffset || document.documentElement.scrollLeft || document.body.scrollLeft || 0;
  var scrollY = window.pageYOffset || document.documentElement.scrollTop || document.body.scrollTop || 0;
  var viewWidth = window.innerWidth || document.documentElement.clientWidth;
  var viewHeight = window.innerHeight || document.documentElement.clientHeight;
  var link = TQFlyoverLink();
  var rect = link ? link.getBoundingClientRect() : { left: 10, top: 10, bottom: 10, right: 10 };
  var arrow = TQFlyoverShowArrow ? TQFlyoverArrowHeight : 0;
  if (window.opera) arrow += TQFlyoverOperaAdjustment;
  else if (document.all && !window.addEventListener) arrow += TQFlyoverIEAdjustment;
  popup.style.position = "absolute";
  popup.style.width = width + "px";
  popup.style.display = "block";
  var height = popup.offsetHeight;
  var below = rect.bottom + TQFlyoverDistance + arrow + height <= viewHeight || rect.top < height + arrow;
  var left = Math.max(2, Math.min(rect.left, viewWidth - popup.offsetWidth - 4));
  var top = below ? rect.bottom + TQFlyoverDistance + arrow : rect.top - TQFlyoverDistance - arrow - height;
  popup.style.left = (left + scrollX) + "px";
  popup.style.top = (top + scrollY) + "px";
  TQFlyoverShown = popup;
  var source = below ? TQFlyoverUpArrow : TQFlyoverDownArrow;
  if (TQFlyoverShowArrow && source != "") {
    var image = document.createElement("img");
    image.src = source;
    image.style.position = "absolute";
    image.style.zIndex = 101;
    image.style.height = arrow + "px";
    image.style.left = (Math.max(left, rect.left) + 6 + scrollX) + "px";
    image.style.top = (below ? top - arrow : top + height) + scrollY + "px";
    document.body.appendChild(image);
    TQFlyoverArrowImage = image;
  }
}

function TQHideFlyoverPopup() {
  if (TQFlyoverShown) TQFlyoverShown.style.display = "none";
  TQFlyoverShown = null;
  if (TQFlyoverArrowImage && TQFlyoverArrowImage.parentNode) TQFlyoverArrowImage.parentNode.removeChild(TQFlyoverArrowImage);
  TQFlyoverArrowImage = null;
}
