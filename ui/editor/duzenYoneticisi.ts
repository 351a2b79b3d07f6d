// The state of one open job's editor outside React: its history with the stored copy, the view kept
// across tab switches, the notice line, the slug information kept in step with the job, and the
// job record handed back to the shell whenever the base layout changes. The editor component
// subscribes to it; tests drive it with their own clock, store and typing state.

import type { Birim } from '../imposition/birimler';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { GEOMETRI_SURUMU, type SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import type { Tercihler } from '../imposition/tercihler';
import {
  adimiDogrudanEkle,
  ayariDegistirAdimi,
  BildirimSatiri,
  etkinAyar,
  geriAl,
  guncelAdim,
  guncelAdimiDegistir,
  kunyeBilgileri,
  kunyeEsitle,
  SEKME_DURUMLARI,
  sekmeDurumunuAl,
  sekmeDurumunuSakla,
  tabanAyar,
  veriDegisikligi,
  yeniGecmis,
  yinele,
  yonOkuYerlesimiOf,
  type EtkinBaglam,
  type GecmisDurumu,
  type YazmaDurumu,
} from './duzenCekirdegi';
import type { YonOkuYerlesimi } from '../imposition/girisOku';
import { derinEsit, GecmisYazici, type GecmisDeposu, type Zamanlayici } from './gecmisDeposu';
import type { IsKaydi } from './isKaydi';
import { IsVarliklari } from './isVarliklari';
import type { KomsuHizmetler } from './komsuHizmetler';

export type Kategori = 'layout' | 'marks' | 'data';

/** The patch or step with the given source revision ('' leaves the field out). */
function surumlu<T extends Partial<DuzenAyarlari>>(c: T, surum: string): T {
  const sonuc: T = { ...c };
  if (surum === '') delete sonuc.kaynakSurumu;
  else sonuc.kaynakSurumu = surum;
  return sonuc;
}

export interface DuzenBaglantilari {
  update(job: IsKaydi): void | Promise<void>;
  gecmisDeposu: GecmisDeposu;
  saat?: Zamanlayici;
  /** Monotonic milliseconds. */
  simdi(): number;
  /** Milliseconds since 1970 (the slug's date). */
  tarih?(): number;
  yazmaOturumu(): YazmaDurumu | null;
  birim(): Birim;
  tercihler(): Tercihler;
  hizmetler(): KomsuHizmetler;
  metinGenisligi(metin: string, punto: number): number;
  /** Measures the source's pages again (old or missing geometries). */
  geometrileriOlc?(bytes: Uint8Array): Promise<SayfaGeometrisi[]>;
  /**
   * Whether a source may be kept for undo and written back to the store: a whole PDF in memory,
   * not a skeleton of a stored one. Without it every source with bytes is kept.
   */
  kaynakTutulurMu?(source: IsKaydi['source']): boolean;
  /** A new source revision's name (random in the program). */
  yeniSurum?(): string;
}

/** At most this many bytes of earlier sources are kept for undo; the oldest kept goes first. */
export const ESKI_KAYNAK_BUTCESI = 256 * 1024 * 1024;

/** The source revision a step was made with ('' for the job's source before any change). */
export function kaynakSurumuOf(c: Pick<DuzenAyarlari, 'kaynakSurumu'>): string {
  return typeof c.kaynakSurumu === 'string' ? c.kaynakSurumu : '';
}

let surumSayaci = 0;
const varsayilanSurum = (): string =>
  typeof globalThis.crypto?.randomUUID === 'function' ? globalThis.crypto.randomUUID() : `${Date.now().toString(36)}-${++surumSayaci}`;

export interface DuzenGorunumu {
  gecmis: GecmisDurumu;
  category: Kategori;
  selected: number;
  face: number;
  zoom: number;
  bildirim: string;
  /** The busy text of a running operation, empty when idle. */
  mesgul: string;
  /** Rises whenever the job's asset library changes. */
  varlikRev: number;
  /** The cell picked on the preview (rotation by row, column or cell), or none. */
  goz: { face: number; cell: number } | null;
  /** The inspector's "Neyi döndüreyim". */
  dondurmeKapsami: 'all' | 'page' | 'row' | 'col' | 'cell' | 'sheet';
  /** The inspector's "Bu ebat neye uygulansın". */
  olcuKapsami: 'all' | 'page';
  /** "İşi çevir" asked the canvas for its turn animation: the effective layout before the turn. */
  donme: { no: number; onceki: DuzenAyarlari } | null;
}

export class DuzenYoneticisi {
  private g: DuzenGorunumu;
  private job: IsKaydi;
  private geometriler: readonly SayfaGeometrisi[] | undefined;
  private readonly aboneler = new Set<() => void>();
  private readonly yazici: GecmisYazici;
  private readonly bildirimSatiri: BildirimSatiri;
  private sonGonderilen: DuzenAyarlari;
  private onbellek: { adim: DuzenAyarlari; geo: unknown; job: IsKaydi; makineler: string; taban: DuzenAyarlari; etkin: DuzenAyarlari } | null = null;
  private kapandi = false;
  /**
   * The sources of this editor's steps by revision, whole PDFs only, oldest kept first: undo and
   * redo onto a step of another revision bring its source back. A step whose source is not kept
   * (made before the job was opened, or past the budget) changes only the layout.
   */
  private readonly kaynaklar: Map<string, IsKaydi['source']>;
  /** The revision `job.source` belongs to. */
  private kaynakSurumu: string;
  /** The job's variable-data images and uploaded fonts. */
  readonly varliklar: IsVarliklari;

  constructor(
    job: IsKaydi,
    private readonly b: DuzenBaglantilari,
  ) {
    this.job = job;
    this.geometriler = job.source?.pageGeometries;
    const stash = sekmeDurumunuAl(job.id, job.config);
    const gecmis = stash ? { ...yeniGecmis(job.config), history: stash.history, cursor: stash.cursor } : yeniGecmis(job.config);
    this.g = {
      gecmis,
      category: (stash?.category as Kategori | undefined) ?? 'layout',
      selected: stash?.selected ?? 0,
      face: stash?.face ?? 0,
      zoom: stash?.zoom ?? 90,
      bildirim: '',
      mesgul: '',
      varlikRev: 0,
      goz: null,
      dondurmeKapsami: 'all',
      olcuKapsami: 'all',
      donme: null,
    };
    this.sonGonderilen = job.config;
    this.kaynakSurumu = kaynakSurumuOf(guncelAdim(gecmis));
    this.kaynaklar = new Map(stash?.kaynaklar ?? []);
    this.kaynagiTut(this.kaynakSurumu, job.source);
    this.yazici = new GecmisYazici(b.gecmisDeposu, job.id, b.saat);
    this.bildirimSatiri = new BildirimSatiri((bildirim) => this.yaz({ bildirim }), b.saat);
    this.varliklar = new IsVarliklari(job.id, b.hizmetler, (varlikRev) => this.yaz({ varlikRev }), (m) => this.bildir(m));
  }

  // --- subscription ---------------------------------------------------------------------------

  abone = (f: () => void): (() => void) => {
    this.aboneler.add(f);
    return () => this.aboneler.delete(f);
  };

  anlik = (): DuzenGorunumu => this.g;

  private yaz(degisiklik: Partial<DuzenGorunumu>): void {
    const onceki = this.g.gecmis;
    this.g = { ...this.g, ...degisiklik };
    if (this.g.gecmis !== onceki) {
      this.yazici.degisti(this.g.gecmis.history, this.g.gecmis.cursor);
      this.kaynagiEsitle();
      this.kunyeyiEsitle();
      this.isiBildir();
    }
    for (const f of this.aboneler) f();
  }

  // --- start and end --------------------------------------------------------------------------

  /** Reads the stored history and measures the pages when needed. */
  async baslat(): Promise<void> {
    this.kunyeyiEsitle();
    this.geometrileriDenetle();
    void this.varliklar.yukle();
    await this.yazici.geriYukle(
      () => ({ history: this.g.gecmis.history, cursor: this.g.gecmis.cursor, config: guncelAdim(this.g.gecmis) }),
      (acik) => {
        if (this.kapandi) return;
        this.yaz({ gecmis: { ...this.g.gecmis, history: acik.history, cursor: acik.cursor, sonGrup: null } });
      },
    );
  }

  /** The editor goes away: the view is stashed (unless the tab was closed), a pending write happens now. */
  kapat(): void {
    if (this.kapandi) return;
    this.kapandi = true;
    this.bildirimSatiri.kapat();
    this.varliklar.kapat();
    this.yazici.kapat();
    sekmeDurumunuSakla(this.job.id, {
      history: this.g.gecmis.history,
      cursor: this.g.gecmis.cursor,
      category: this.g.category,
      selected: this.g.selected,
      face: this.g.face,
      zoom: this.g.zoom,
      kaynaklar: this.saklanacakKaynaklar(),
    });
  }

  /**
   * The earlier sources a hidden tab keeps: not the current one (the store has it and the tab
   * reads it again when shown), and within one budget shared by every hidden tab, newest first.
   */
  private saklanacakKaynaklar(): Array<[string, IsKaydi['source']]> {
    let kalan = ESKI_KAYNAK_BUTCESI;
    for (const [id, d] of SEKME_DURUMLARI) if (id !== this.job.id) for (const [, k] of d.kaynaklar ?? []) kalan -= k.bytes.length;
    const sonuc: Array<[string, IsKaydi['source']]> = [];
    for (const [surum, k] of [...this.kaynaklar].reverse()) {
      if (surum === this.kaynakSurumu || k.bytes.length > kalan) continue;
      kalan -= k.bytes.length;
      sonuc.unshift([surum, k]);
    }
    return sonuc;
  }

  /** A newer record of the job from the shell (name, number, info, source). */
  isGuncelle(job: IsKaydi): void {
    const onceki = this.job;
    this.job = job;
    if (job.source !== onceki.source) {
      this.kaynagiTut(this.kaynakSurumu, job.source);
      this.geometriler = job.source?.pageGeometries;
      this.onbellek = null;
      this.geometrileriDenetle();
      this.isiBildir();
    }
    this.kunyeyiEsitle();
    for (const f of this.aboneler) f();
  }

  get is(): IsKaydi {
    return this.job;
  }

  private geometrileriDenetle(): void {
    const s = this.job.source;
    if (!s || !this.b.geometrileriOlc || !(s.bytes instanceof Uint8Array) || s.bytes.length === 0) return;
    if (s.pageGeometries && s.geometriSurumu === GEOMETRI_SURUMU) return;
    const kaynak = s;
    void this.b
      .geometrileriOlc(s.bytes)
      .then((g) => {
        if (this.kapandi || this.job.source !== kaynak) return;
        this.geometriler = g;
        this.onbellek = null;
        this.isiBildir();
        for (const f of this.aboneler) f();
      })
      .catch(() => undefined);
  }

  // --- derived configurations -----------------------------------------------------------------

  private baglam(): EtkinBaglam {
    const t = this.b.tercihler();
    return {
      geometriler: this.geometriler,
      makineler: t.kesimMakineleri ?? [],
      isNo: this.job.no,
      hizmetler: this.b.hizmetler(),
      metinGenisligi: this.b.metinGenisligi,
      zaman: this.b.tarih?.() ?? Date.now(),
    };
  }

  private katmanlar(): { taban: DuzenAyarlari; etkin: DuzenAyarlari } {
    const adim = guncelAdim(this.g.gecmis);
    const o = this.onbellek;
    if (o && o.adim === adim && o.geo === this.geometriler && o.job.no === this.job.no) return o;
    const b = this.baglam();
    const taban = tabanAyar(adim, b);
    const etkin = etkinAyar(taban, b);
    this.onbellek = { adim, geo: this.geometriler, job: this.job, makineler: JSON.stringify(b.makineler), taban, etkin };
    return this.onbellek;
  }

  /**
   * The preferences changed: when the cutting machines are not the ones the layers were derived
   * with (a barcode moved, a profile removed), the layers are derived again and the view redrawn.
   */
  tercihlerDegisti(): void {
    const o = this.onbellek;
    if (this.kapandi || !o) return;
    if (JSON.stringify(this.b.tercihler().kesimMakineleri ?? []) === o.makineler) return;
    this.onbellek = null;
    this.isiBildir();
    this.yaz({});
  }

  /** Layer 1: what the change function builds on and the shell stores. */
  get taban(): DuzenAyarlari {
    return this.katmanlar().taban;
  }

  /** Layer 3: what previews, checks and exports use. */
  get etkin(): DuzenAyarlari {
    return this.katmanlar().etkin;
  }

  /** The feed arrow's placement on the effective configuration, while the arrow is on. */
  get yonOku(): YonOkuYerlesimi | undefined {
    return yonOkuYerlesimiOf(this.katmanlar().etkin);
  }

  get olculenGeometriler(): readonly SayfaGeometrisi[] | undefined {
    return this.geometriler;
  }

  private isiBildir(): void {
    if (this.kapandi) return;
    const taban = this.taban;
    if (derinEsit(taban, this.sonGonderilen)) return;
    this.sonGonderilen = taban;
    void Promise.resolve(this.b.update({ ...this.job, config: taban })).catch(() => undefined);
  }

  private kunyeyiEsitle(): void {
    const adim = guncelAdim(this.g.gecmis);
    const yeni = kunyeEsitle(adim, kunyeBilgileri(this.job, this.b.tercihler().profil));
    if (yeni === adim) return;
    this.yaz({ gecmis: guncelAdimiDegistir(this.g.gecmis, yeni) });
  }

  // --- changes --------------------------------------------------------------------------------

  bildir = (metin: string): void => {
    this.bildirimSatiri.bildir(metin);
  };

  /** The one way to change the layout; a refused patch changes nothing and shows the first message. */
  ayariDegistir = (yama: Partial<DuzenAyarlari>): boolean => this.degistir(yama, this.b.yazmaOturumu());

  /**
   * Every step keeps the source revision of the step it follows (a template, a layout file or the
   * clean reset carries none of its own); only a change of the source names a new one.
   */
  private degistir(yama: Partial<DuzenAyarlari>, yazma: YazmaDurumu | null, surum = kaynakSurumuOf(guncelAdim(this.g.gecmis))): boolean {
    const { taban, etkin } = this.katmanlar();
    const r = ayariDegistirAdimi(this.g.gecmis, surumlu(yama, surum), {
      taban,
      etkin,
      yazma,
      simdi: this.b.simdi(),
      birim: this.b.birim(),
      hizmetler: this.b.hizmetler(),
    });
    for (const m of r.bildirimler) this.bildir(m);
    if (r.kabul) this.yaz({ gecmis: r.durum });
    return r.kabul;
  }

  /** Appends a step as it is (the clean reset); the remembered data base may be replaced with it. */
  adimEkle(yeni: DuzenAyarlari, vdpTabani?: unknown): void {
    const d = adimiDogrudanEkle(this.g.gecmis, surumlu(yeni, kaynakSurumuOf(guncelAdim(this.g.gecmis))));
    this.yaz({ gecmis: vdpTabani === undefined ? d : { ...d, vdpTabani } });
  }

  get vdpTabani(): unknown {
    return this.g.gecmis.vdpTabani;
  }

  geriAl = (): void => {
    const d = geriAl(this.g.gecmis);
    if (d !== this.g.gecmis) this.yaz({ gecmis: { ...d, sonGrup: null } });
  };

  yinele = (): void => {
    const d = yinele(this.g.gecmis);
    if (d !== this.g.gecmis) this.yaz({ gecmis: { ...d, sonGrup: null } });
  };

  /** A change of the data panel (one step; the pattern follows when records start to vary). */
  veriyiDegistir = (vdp: DuzenAyarlari['vdp']): void => {
    const r = veriDegisikligi(this.etkin, vdp);
    if (this.ayariDegistir(r.yama) && r.bildirim) this.bildir(r.bildirim);
  };

  gorunumuDegistir(
    degisiklik: Partial<Pick<DuzenGorunumu, 'category' | 'selected' | 'face' | 'zoom' | 'goz' | 'dondurmeKapsami' | 'olcuKapsami'>>,
  ): void {
    this.yaz(degisiklik);
  }

  /**
   * A long operation gave the job a new source: the record as the shell holds it now takes it, and
   * the source with the layout change computed on the configuration current now become one undo
   * step of their own, under a new source revision; undoing it brings the earlier source back.
   * Answers whether the layout change was taken (a refused one leaves a step of the source alone).
   * The shell always gets the new record.
   */
  kaynagiDegistir(guncel: IsKaydi, source: IsKaydi['source'], yama: (c: DuzenAyarlari) => Partial<DuzenAyarlari> | null): boolean {
    if (this.kapandi) return false;
    const surum = (this.b.yeniSurum ?? varsayilanSurum)();
    this.job = { ...guncel, source };
    this.kaynakSurumu = surum;
    // A source that cannot be kept (a skeleton of a stored PDF) ends the way back: the store holds
    // only the new one, and an earlier PDF written over it would lose it.
    if (!this.kaynagiTut(surum, source)) this.kaynaklar.clear();
    this.geometriler = source?.pageGeometries;
    this.onbellek = null;
    this.geometrileriDenetle();
    // Whatever the step does, the record with the new source must reach the shell.
    this.sonGonderilen = {} as DuzenAyarlari;
    const d = yama(this.taban);
    const kabul = d ? this.degistir(d, null, surum) : false;
    if (!kabul && !this.degistir({}, null, surum)) this.yaz({ gecmis: adimiDogrudanEkle(this.g.gecmis, { ...this.taban, kaynakSurumu: surum }) });
    this.isiBildir();
    for (const f of this.aboneler) f();
    return kabul;
  }

  /** Keeps a whole source under its revision (within the budget); false when it cannot be kept. */
  private kaynagiTut(surum: string, source: IsKaydi['source']): boolean {
    const tutulur = this.b.kaynakTutulurMu ?? ((s: IsKaydi['source']) => s?.bytes instanceof Uint8Array && s.bytes.length > 0);
    if (!source || !tutulur(source)) return false;
    this.kaynaklar.delete(surum);
    this.kaynaklar.set(surum, source);
    this.kaynaklariBuda();
    return true;
  }

  /** Drops the sources no step names, then the oldest kept until the earlier ones fit the budget. */
  private kaynaklariBuda(): void {
    const adlanan = new Set(this.g.gecmis.history.map(kaynakSurumuOf));
    adlanan.add(this.kaynakSurumu);
    let toplam = 0;
    for (const [surum, k] of this.kaynaklar) {
      if (!adlanan.has(surum)) this.kaynaklar.delete(surum);
      else if (surum !== this.kaynakSurumu) toplam += k.bytes.length;
    }
    for (const [surum, k] of this.kaynaklar) {
      if (toplam <= ESKI_KAYNAK_BUTCESI) break;
      if (surum === this.kaynakSurumu) continue;
      this.kaynaklar.delete(surum);
      toplam -= k.bytes.length;
    }
  }

  /** After undo or redo: the current step's source, when it is another one that is kept. */
  private kaynagiEsitle(): void {
    const surum = kaynakSurumuOf(guncelAdim(this.g.gecmis));
    const source = this.kaynaklar.get(surum);
    if (surum !== this.kaynakSurumu && source && !this.kapandi) {
      this.job = { ...this.job, source };
      this.kaynakSurumu = surum;
      this.geometriler = source.pageGeometries;
      this.onbellek = null;
      this.geometrileriDenetle();
      this.sonGonderilen = {} as DuzenAyarlari;
    }
    this.kaynaklariBuda();
  }

  /** Asks the canvas to play the turn from the layout `onceki`; null when it has ended. */
  donmeIste(onceki: DuzenAyarlari | null): void {
    this.yaz({ donme: onceki ? { no: (this.g.donme?.no ?? 0) + 1, onceki } : null });
  }

  mesgulYaz(mesgul: string): void {
    this.yaz({ mesgul });
  }
}
