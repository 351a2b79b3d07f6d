// What the preview-measure browser test puts into the page: the renderer module's face render,
// ink measures and thumbnails, and the PNG encoder, bundled by the test into one script that sets
// `window.__onizleme`.

export { inkCoverageOf, pageInkBoxesMm, pageInkSizesMm, pageThumbnail, renderPdfFaceWithSize } from '../../ui/onizleme/onizlemeModulu';
export { pngVeriAdresi } from '../../ui/onizleme/pngKodlayici';
