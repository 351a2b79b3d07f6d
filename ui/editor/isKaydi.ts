// The job record (`IsKaydi`), its light form (`IsMetasi`) and the pure rules between them: where a
// job's PDF lives, the stored form of a source record, laying a newer light record over a full one,
// and the normalisation every record gets when it is read.

import { kayitliDuzeniNormallestir, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import type { DepoTuru } from '../sources/depoTurleri';
import { kaynakBoyutu, kaynakMetasi, type KaynakBilgisi, type KaynakMetasi } from '../sources/kaynakBilgisi';

export type { DepoTuru };

/** Job data written by the jobs home. */
export interface IsBilgileri {
  customer?: string;
  reference?: string;
  notes?: string;
  kagit?: string;
  makine?: string;
  teslim?: string;
}

export interface IsKaydi {
  id: string;
  name: string;
  created: number;
  /** Milliseconds of the last save; a record without it counts as updated at `created`. */
  updated?: number;
  pinned?: boolean;
  no?: string;
  teslimEdildi?: number;
  info?: IsBilgileri;
  config: DuzenAyarlari;
  source: KaynakBilgisi;
  duzenleme?: unknown;
  [alan: string]: unknown;
}

/** The light record: the job without its source, with the source's description as `kaynak`. */
export interface IsMetasi extends Omit<IsKaydi, 'source'> {
  updated: number;
  kaynak?: KaynakMetasi;
}

/** Where a job's PDF lives, as its record says. */
export type PdfYeri = DepoTuru | 'kayit';

/** "disk" or "tarayici" when the record names a store, else nothing. */
export function kaynakDeposuTuru(source: Partial<KaynakBilgisi> | null | undefined): DepoTuru | undefined {
  if (!source) return undefined;
  if (source.diskte === true) return 'disk';
  if (source.parcaDeposunda === true) return 'tarayici';
  return undefined;
}

/** The stored form of a source record: no bytes, `boyut` = its size, one store flag. */
export function depodakiKaynak(source: KaynakBilgisi | KaynakMetasi, tur: DepoTuru): KaynakBilgisi {
  const boyut = kaynakBoyutu(source as KaynakBilgisi);
  const { bytes: _b, diskte: _d, parcaDeposunda: _p, ...geri } = source as KaynakBilgisi;
  const kayit: KaynakBilgisi = { ...geri, boyut, bytes: new Uint8Array(0) };
  if (tur === 'disk') kayit.diskte = true;
  else kayit.parcaDeposunda = true;
  return kayit;
}

/** The light record of a job as saved at `updated`. */
export function isMetasi(job: IsKaydi | IsMetasi, updated: number): IsMetasi {
  const { source, kaynak: _k, ...geri } = job as IsKaydi & { kaynak?: unknown };
  const meta: IsMetasi = { ...geri, updated };
  if (source) meta.kaynak = kaynakMetasi(source);
  return meta;
}

/** A light record back as a list entry: `kaynak` becomes `source` with empty bytes. */
export function metadanIs(meta: IsMetasi): IsKaydi {
  const { kaynak, ...geri } = meta;
  return { ...geri, source: { ...(kaynak as KaynakMetasi), bytes: new Uint8Array(0) } } as IsKaydi;
}

function zaman(kayit: { updated?: unknown; created?: unknown }): number {
  if (typeof kayit.updated === 'number') return kayit.updated;
  return typeof kayit.created === 'number' ? kayit.created : 0;
}

/**
 * Lays a light record over a full one when it is not older (same millisecond: the light record
 * wins); page references beyond the source's page count then leave the page order.
 */
export function metayiBirlestir(record: IsKaydi, meta: IsMetasi | null | undefined): IsKaydi {
  if (!meta || (typeof meta.updated === 'number' ? meta.updated : 0) < zaman(record)) return record;
  const { kaynak: _k, ...alanlar } = meta;
  const sonuc = { ...record, ...alanlar, source: record.source } as IsKaydi;
  const sayfa = record.source?.pageCount ?? 0;
  const config = sonuc.config as (DuzenAyarlari & Record<string, unknown>) | undefined;
  if (sayfa > 0 && config && Array.isArray(config.order)) {
    const order = config.order as (number | null)[];
    if (order.some((p) => typeof p === 'number' && p > sayfa)) {
      const yeni = order.filter((p) => !(typeof p === 'number' && p > sayfa));
      while (yeni.length > 0 && yeni[yeni.length - 1] === null) yeni.pop();
      if (yeni.length === 0) yeni.push(1);
      const on = typeof config.frontPage === 'number' ? config.frontPage : 1;
      sonuc.config = { ...config, order: yeni, frontPage: Math.min(on, Math.max(1, yeni.length)) };
    }
  }
  return sonuc;
}

/** Load normalisation: `updated` from `created`, `pinned` only when exactly true, pattern and back flip. */
export function isKaydiniDuzelt<T extends IsKaydi>(job: T): T {
  const sonuc = { ...job };
  if (typeof sonuc.updated !== 'number') sonuc.updated = sonuc.created;
  sonuc.pinned = job.pinned === true;
  if (sonuc.config && typeof sonuc.config === 'object') sonuc.config = kayitliDuzeniNormallestir(sonuc.config);
  return sonuc;
}

/** Newest change first. */
export function yeniGuncellenenOnce(a: IsKaydi, b: IsKaydi): number {
  return zaman(b) - zaman(a);
}
